# Settings of the installation: chosen when the program is built, compiled in where needed.
set(VELMORA_WEBSITE "https://www.example.com/velmora" CACHE STRING
    "Web site of the maker, opened from the launcher and the about window")

configure_file(${CMAKE_CURRENT_LIST_DIR}/velmora_config.h.in
               ${CMAKE_BINARY_DIR}/generated/config/velmora_config.h @ONLY)
