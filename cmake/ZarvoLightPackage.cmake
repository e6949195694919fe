# Installs the engine as a CMake package, so that another project builds on it with
#   find_package(ZarvoLight)
#   target_link_libraries(app PRIVATE ZarvoLight::ZarvoLight)
# The ImGui back ends are compiled into the static library itself. Headers keep their
# include paths ("core/App.h") under include/ZarvoLight. The engine's shaders and GUI
# font go to share/ZarvoLight/assets, with a sample model and one of our generated
# textures for a first example; the package tells the programs built on it where that folder is (see
# engine/core/EngineAssets.h) and gives it as ZarvoLight_ASSETS_DIR.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(ZARVO_PACKAGE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/ZarvoLight)
set(ZARVO_ASSETS_DIR ${CMAKE_INSTALL_DATADIR}/ZarvoLight/assets)

install(TARGETS ZarvoLight EXPORT ZarvoLightTargets
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
  INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/ZarvoLight)
install(DIRECTORY engine/ DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/ZarvoLight
  FILES_MATCHING PATTERN "*.h")
install(EXPORT ZarvoLightTargets NAMESPACE ZarvoLight:: DESTINATION ${ZARVO_PACKAGE_DIR})

configure_package_config_file(cmake/ZarvoLightConfig.cmake.in
  ${CMAKE_CURRENT_BINARY_DIR}/ZarvoLightConfig.cmake
  INSTALL_DESTINATION ${ZARVO_PACKAGE_DIR}
  PATH_VARS ZARVO_ASSETS_DIR)
# Before 1.0 a minor version may change the interface.
write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/ZarvoLightConfigVersion.cmake
  COMPATIBILITY SameMinorVersion)
install(FILES
  ${CMAKE_CURRENT_BINARY_DIR}/ZarvoLightConfig.cmake
  ${CMAKE_CURRENT_BINARY_DIR}/ZarvoLightConfigVersion.cmake
  DESTINATION ${ZARVO_PACKAGE_DIR})

# The font is fetched by scripts/setup and the texture written into the build tree by
# the assets target, so install after a full build.
install(DIRECTORY assets/shaders assets/fonts assets/models DESTINATION ${ZARVO_ASSETS_DIR})
install(FILES ${CMAKE_BINARY_DIR}/assets/scenes/textures/planks.png DESTINATION ${ZARVO_ASSETS_DIR}/textures)
