target_sources(orb_platform PRIVATE
  platform/render/Camera.cpp
  platform/render/Color.cpp
  platform/render/Display.cpp
  platform/render/Geometry.cpp
  platform/render/ParticleBurst.cpp
  platform/render/SphereModel.cpp
  platform/render/SpriteRenderer.cpp
  platform/render/Texture.cpp
  platform/render/WorldRenderer.cpp
  platform/render/internal/AtlasLayout.cpp
  platform/render/internal/BuiltinTextures.cpp
  platform/render/internal/ClipQuads.cpp
  platform/render/internal/DrawGeometry.cpp
  platform/render/internal/GlesPath.cpp
  platform/render/internal/GlesShaders.cpp
  platform/render/internal/RendererRegistry.cpp
  platform/render/internal/SphereMesh.cpp
  platform/render/internal/SphereTriangles.cpp
)
if(EMSCRIPTEN)
  target_sources(orb_platform PRIVATE platform/render/internal/PngFileWeb.cpp platform/render/internal/CanvasFitWeb.cpp)
else()
  target_sources(orb_platform PRIVATE platform/render/internal/PngFileDesktop.cpp
                 platform/render/internal/CanvasFitDesktop.cpp)
endif()
