# Helpers shared by the module CMakeLists files.

# A core module: an object library whose objects end up in vexan_core.
# Its sources may include each other by "module/file.h" from the repository root.
function(vexan_core_module name)
  add_library(${name} OBJECT ${ARGN})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/_base)
  set_target_properties(${name} PROPERTIES POSITION_INDEPENDENT_CODE ON)
  vexan_forbid_wx(${name})
endfunction()

# The core never sees wxWidgets: fail the configure step if a wx include path or
# library reaches a core target.
function(vexan_forbid_wx target)
  set_property(GLOBAL APPEND PROPERTY VEXAN_CORE_TARGETS ${target})
endfunction()

function(vexan_check_core_targets)
  get_property(targets GLOBAL PROPERTY VEXAN_CORE_TARGETS)
  foreach(target IN LISTS targets)
    foreach(prop INCLUDE_DIRECTORIES INTERFACE_INCLUDE_DIRECTORIES LINK_LIBRARIES INTERFACE_LINK_LIBRARIES)
      get_target_property(values ${target} ${prop})
      if(values AND "${values}" MATCHES "wx")
        message(FATAL_ERROR "Core target ${target} must not use wxWidgets (${prop}: ${values})")
      endif()
    endforeach()
  endforeach()
endfunction()

# A window library: static, sees wxWidgets, and may include the core as "module/file.h".
function(vexan_wx_library name)
  add_library(${name} STATIC ${ARGN})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/_base)
  target_include_directories(${name} SYSTEM PUBLIC ${wxWidgets_INCLUDE_DIRS})
  target_compile_definitions(${name} PUBLIC ${wxWidgets_DEFINITIONS})
  target_compile_options(${name} PUBLIC ${wxWidgets_CXX_FLAGS})
  target_link_libraries(${name} PUBLIC vexan_core ${wxWidgets_LIBRARIES})
endfunction()
