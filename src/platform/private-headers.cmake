# The platform's libraries (SDL2 and its image, font and mixer parts, Box2D, Bullet) are its own:
# no layer above it may include them. Their headers live in the system's include folder, which
# every compile searches, so a folder of stand-ins with the same names is put first on the
# include path of the layers above; each stand-in stops the build with a line that says why.
# Sets ORB_PLATFORM_PRIVATE_HEADERS to that folder.
set(ORB_PLATFORM_PRIVATE_HEADERS ${CMAKE_BINARY_DIR}/platform-private-headers)
file(REMOVE_RECURSE ${ORB_PLATFORM_PRIVATE_HEADERS})
foreach(probe SDL2/SDL.h box2d/box2d.h bullet/btBulletDynamicsCommon.h)
  string(MAKE_C_IDENTIFIER ${probe} key)
  find_path(ORB_SYSTEM_ROOT_${key} ${probe})
  if(NOT ORB_SYSTEM_ROOT_${key})
    continue()
  endif()
  get_filename_component(library ${probe} DIRECTORY)
  set(root ${ORB_SYSTEM_ROOT_${key}})
  file(GLOB_RECURSE headers RELATIVE ${root} ${root}/${library}/*.h ${root}/${library}/*.hpp)
  foreach(header ${headers})
    file(WRITE ${ORB_PLATFORM_PRIVATE_HEADERS}/${header}
         "#error \"<${header}> belongs to src/platform: use the platform's own headers instead\"\n")
  endforeach()
endforeach()
