# Compiles every picture of resources/<folder>/ into velmora_gui, under ":/<folder>/".
function(velmora_add_pictures folder)
  set(base "${PROJECT_SOURCE_DIR}/resources/${folder}")
  file(GLOB pictures CONFIGURE_DEPENDS "${base}/*.svg" "${base}/*.png")
  qt_add_resources(velmora_gui "${folder}_pictures" PREFIX "/${folder}" BASE "${base}" FILES ${pictures})
endfunction()
