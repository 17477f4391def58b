# Settings of the installation: chosen when the program is built, compiled in where needed.
set(VELMORA_WEBSITE "https://www.example.com/velmora" CACHE STRING
    "Web site of the maker, opened from the launcher and the about window")
set(VELMORA_SUPPORT_EMAIL "assistenza@example.com" CACHE STRING
    "Support e-mail address shown and linked by the information window")
set(VELMORA_INITIAL_PASSWORD "Velmora2026" CACHE STRING
    "Access password written by the installation when the program folder has no password file")
string(LENGTH "${VELMORA_INITIAL_PASSWORD}" _velmora_initial_length)
if(_velmora_initial_length LESS 8)
  message(FATAL_ERROR "VELMORA_INITIAL_PASSWORD must have at least 8 characters")
endif()
# The three constants of the reversible encoding of password files from earlier installations.
set(VELMORA_PW_START_KEY "14961" CACHE STRING "Start key of the legacy password encoding (0-65535)")
set(VELMORA_PW_MULTIPLIER "27469" CACHE STRING "Multiplier of the legacy password encoding (0-65535)")
set(VELMORA_PW_ADDEND "7989" CACHE STRING "Addend of the legacy password encoding (0-65535)")

configure_file(${CMAKE_CURRENT_LIST_DIR}/velmora_config.h.in
               ${CMAKE_BINARY_DIR}/generated/config/velmora_config.h @ONLY)
