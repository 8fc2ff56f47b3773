# What `cmake --install <build> --prefix P` puts under P: the host program in
# bin/, the shared libraries it and the plug-ins link (devlink's among them)
# in lib/, the plug-ins and the host's stand-ins for outside modules in
# lib/qvdriver/, the sample printer's files and the resource modules in
# share/qvdriver/, devlink's headers in include/devlink/. The installed host
# finds them from its own folder (host/coredriver/host_files.cpp), so P can
# be anywhere and the sources and the build can go.
include(GNUInstallDirs)
set(QV_INSTALL_PLUGIN_DIR ${CMAKE_INSTALL_LIBDIR}/qvdriver)
set(QV_INSTALL_DATA_DIR ${CMAKE_INSTALL_DATADIR}/qvdriver)
# The same folders from the host program's, as the host looks for them.
file(RELATIVE_PATH QV_INSTALLED_PLUGINS /${CMAKE_INSTALL_BINDIR} /${QV_INSTALL_PLUGIN_DIR})
file(RELATIVE_PATH QV_INSTALLED_DATA /${CMAKE_INSTALL_BINDIR} /${QV_INSTALL_DATA_DIR})
file(RELATIVE_PATH qv_libraries_from_programs /${CMAKE_INSTALL_BINDIR} /${CMAKE_INSTALL_LIBDIR})
file(RELATIVE_PATH qv_libraries_from_plugins /${QV_INSTALL_PLUGIN_DIR} /${CMAKE_INSTALL_LIBDIR})

# qv_install_rules(): called once every target is defined.
function(qv_install_rules)
  install(TARGETS qvhost RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  set_target_properties(qvhost PROPERTIES INSTALL_RPATH "$ORIGIN/${qv_libraries_from_programs}")
  install(TARGETS qvplatform qvplatform_base devlink LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
  set_target_properties(qvplatform PROPERTIES INSTALL_RPATH "$ORIGIN")
  set(plugins rendplug uiplug qvdevicecfg qvfax_stub qvstatustool)
  install(TARGETS ${plugins} LIBRARY DESTINATION ${QV_INSTALL_PLUGIN_DIR} RUNTIME DESTINATION ${QV_INSTALL_PLUGIN_DIR})
  set_target_properties(${plugins} PROPERTIES INSTALL_RPATH "$ORIGIN/${qv_libraries_from_plugins}")

  # The model's own files and the device data the build compiles from its
  # source, which is not installed, share one folder.
  install(DIRECTORY ${CMAKE_SOURCE_DIR}/models/sample DESTINATION ${QV_INSTALL_DATA_DIR}/models
    PATTERN "*.devdata" EXCLUDE)
  get_directory_property(model_build_dir DIRECTORY host DEFINITION QV_MODEL_BUILD_DIR)
  install(DIRECTORY ${model_build_dir}/sample DESTINATION ${QV_INSTALL_DATA_DIR}/models)
  get_directory_property(resource_dir DIRECTORY resources DEFINITION QV_RESOURCE_DIR)
  install(DIRECTORY ${resource_dir}/modules DESTINATION ${QV_INSTALL_DATA_DIR})

  install(DIRECTORY ${CMAKE_SOURCE_DIR}/devlink/ DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/devlink
    FILES_MATCHING PATTERN "*.h")
endfunction()
