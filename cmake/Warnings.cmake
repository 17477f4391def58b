# The warnings every target of the project is built with; the ci preset turns them into errors
# (CMAKE_COMPILE_WARNING_AS_ERROR). Each target links velmora_warnings itself.
add_library(velmora_warnings INTERFACE)
target_compile_options(velmora_warnings INTERFACE
  -Wall -Wextra -Wshadow -Wold-style-cast -Wnon-virtual-dtor)
