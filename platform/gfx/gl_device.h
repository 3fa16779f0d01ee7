#pragma once
// The 3D device: an OpenGL 2.1 compatibility context on the program's window with a 24-bit
// depth buffer, driven with the fixed-function device's calls and numbering (clear, scene,
// present, render / sampler / texture-stage states, capabilities, present parameters) and its
// lost/reset cycle.
//
// Coordinates are the target's pixels with the origin top left, as the engine counts them;
// the device converts where GL counts from the bottom (the back buffer's rows run bottom-up in
// GL, a render target's top-down like its texture). The device owns every render, texture-stage
// and sampler state, the stage textures, transforms, viewport, vertex format and render
// target; gl_states.cpp is the one place where they reach GL: render states as they are set,
// stage and sampler states at each draw (GL keeps sampling per texture object, the device per
// stage). Pre-transformed vertices address pixel centres at whole coordinates, as untransformed
// ones do after the viewport transform.
//
// GL never loses its context, so the lost state only comes from the test hooks
// (gl_device_testing.h); a Reset is real all the same: it applies the present parameters again
// and restores the default states.
//
// Where a draw or a clear can be done for less work with the same pixels, draw_shortcuts.cpp
// does it; the draw paths here are the ordinary ones.
#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "platform/gfx/d3d_types.h"
#include "platform/gfx/lighting.h"
#include "platform/gfx/solid_fill.h"
#include "platform/mesh/math.h"

namespace plat {

class Mesh;
class Texture;
class Window;

struct DrawPlan;
namespace testdevice {
struct Access;
struct StateCall;
}  // namespace testdevice

class GlDevice {
 public:
  // A device on wnd with the given present parameters (a full-screen request switches the
  // display mode unless BRGAME_WINDOWED=1). Reference count 1. Null when no context can be made.
  static GlDevice* Create(Window* wnd, uint32_t behaviourFlags, const PresentParameters& params);

  GlDevice(const GlDevice&) = delete;
  GlDevice& operator=(const GlDevice&) = delete;
  uint32_t AddRef();
  uint32_t Release();  // the last release destroys the context

  HRESULT TestCooperativeLevel() const;
  HRESULT Reset(const PresentParameters& params);

  HRESULT Clear(uint32_t count, const ClearRect* rects, uint32_t flags, uint32_t colour, float z,
                uint32_t stencil);
  HRESULT BeginScene();
  HRESULT EndScene();
  HRESULT Present();
  bool InScene() const { return inScene_; }

  HRESULT SetRenderState(uint32_t state, uint32_t value);
  uint32_t GetRenderState(uint32_t state) const;
  HRESULT SetSamplerState(uint32_t sampler, uint32_t type, uint32_t value);
  uint32_t GetSamplerState(uint32_t sampler, uint32_t type) const;
  HRESULT SetTextureStageState(uint32_t stage, uint32_t type, uint32_t value);
  uint32_t GetTextureStageState(uint32_t stage, uint32_t type) const;
  HRESULT SetTexture(uint32_t stage, Texture* texture);
  Texture* GetTexture(uint32_t stage) const;

  // Textures: A8R8G8B8 (or X8R8G8B8) only; levels 0 = the whole chain. A render target must
  // be in the default pool. Sides above the device's maximum fail.
  HRESULT CreateTexture(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage, uint32_t format,
                        uint32_t pool, std::unique_ptr<Texture>* out);
  // Level 0 of a system-memory texture into a device texture of the same size.
  HRESULT UpdateTexture(const Texture& systemMem, Texture& target);
  // Level 0 of a render target into a system-memory texture of the same size.
  HRESULT GetRenderTargetData(const Texture& renderTarget, Texture& systemMem);
  // Target 0 only; null is the back buffer. The viewport becomes the whole target.
  HRESULT SetRenderTarget(uint32_t index, Texture* target);
  Texture* GetRenderTarget() const { return target_; }
  uint32_t TargetWidth() const;
  uint32_t TargetHeight() const;

  // Must lie within the target.
  HRESULT SetViewport(const Viewport& viewport);
  HRESULT GetViewport(Viewport* viewport) const;
  // View, projection, and the blending matrices D3DTS_WORLDMATRIX(0..255), matrix 0 being the
  // world.
  HRESULT SetTransform(uint32_t type, const Matrix& matrix);
  HRESULT GetTransform(uint32_t type, Matrix* matrix) const;
  // The blending matrices 0 .. one past the highest ever set.
  std::span<const Matrix> WorldMatrices() const { return {worlds_.data(), worldsUsed_}; }
  // The material and the lights, used while D3DRS_LIGHTING is on (lighting.cpp).
  HRESULT SetMaterial(const Material9& material);
  HRESULT SetLight(uint32_t index, const Light9& light);
  HRESULT LightEnable(uint32_t index, bool enable);
  // The vertex-processing switch of a mixed device; vertices are processed the same way either
  // way here, so it is only kept.
  HRESULT SetSoftwareVertexProcessing(bool software);
  HRESULT SetFVF(uint32_t fvf);
  uint32_t GetFVF() const { return fvf_; }
  // Strips, fans and lists from memory, pre-transformed (XYZRHW) or through world, view and
  // projection (XYZ), with the normal, diffuse, specular and one texture-coordinate set the
  // format gives.
  HRESULT DrawPrimitiveUP(uint32_t type, uint32_t primitiveCount, const void* vertices, uint32_t stride);
  // One subset of an indexed mesh (mesh_draw.cpp). Each stage reads the coordinate set its
  // D3DTSS_TEXCOORDINDEX names. A mesh with blend weights and palette indices is blended on the
  // CPU with the blending matrices while indexed vertex blending is on, as software vertex
  // processing does. A subset without faces draws nothing and succeeds; a mesh without
  // positions, or indices or palette slots out of range, fail.
  HRESULT DrawMeshSubset(const Mesh& mesh, uint32_t attribId);

  HRESULT GetDeviceCaps(DeviceCaps* caps) const;
  // Swap chain 0's parameters: the back buffer's real size even when created with 0 x 0.
  HRESULT GetPresentParameters(PresentParameters* params) const;
  // The device has a depth-stencil surface.
  bool HasDepthStencil() const { return depthBits_ > 0; }
  // Texture memory left, in bytes (a budget the texture code charges with NoteTextureMemory).
  uint32_t GetAvailableTextureMem() const;
  void NoteTextureMemory(int64_t bytes);
  uint32_t BehaviourFlags() const { return behaviourFlags_; }
  // Copies a w x h block of the back buffer at (x, y) into argb, rows top to bottom, as
  // A8R8G8B8 words (whatever the render target is).
  HRESULT ReadBackBuffer(int x, int y, int w, int h, uint32_t* argb);
  // The whole back buffer, opaque.
  HRESULT ReadBackBuffer(std::vector<uint32_t>& argb);
  // GL's view of a capability (tests check the state mapping with it).
  bool GlEnabled(uint32_t glCap);
  // Makes this device's context current on the calling thread.
  void MakeCurrent();

  // A texture leaving: forget where it is bound, give its memory back.
  void ForgetTexture(Texture* texture, uint64_t bytes);
  void NoteTextureCreated(const Texture& texture, uint64_t bytes);

 private:
  enum class LostState { Operational, Lost, NotReset };

  GlDevice() = default;
  static std::array<Matrix, kWorldMatrixCount> IdentityWorlds() {
    std::array<Matrix, kWorldMatrixCount> m;
    m.fill(MatrixIdentity());
    return m;
  }
  ~GlDevice();
  bool ApplyParameters(const PresentParameters& params);
  void SetDefaultStates();
  void ReadCaps();
  bool Flipped() const { return target_ == nullptr; }
  // Performs a depth clear of the back buffer that is still waiting.
  void FlushDepthClear();
  static bool SameViewport(const Viewport& a, const Viewport& b);
  // The only calls that write the target's pixels: a clear, a draw of the client arrays bound
  // (indices null: in order; then unbinds them), a copy of w x h pixels of a framebuffer at
  // (sx, sy), rows top-down, to the back buffer at (x, y). While the back buffer's pixels are
  // skipped, each leaves them as they are.
  void ClearNow(uint32_t count, const ClearRect* rects, uint32_t flags, uint32_t colour, float z, uint32_t stencil);
  HRESULT Rasterise(unsigned mode, int count, const uint32_t* indices);
  void CopyToBackBuffer(unsigned framebuffer, int sx, int sy, int x, int y, int w, int h);
  bool BackBufferPixelsSkipped() const { return skipBackBufferPixels_ && !target_; }
  // gl_states.cpp. Every draw path calls ApplyStatesForDraw first: the stage and sampler states
  // with their textures, the viewport and the transforms of the vertex kind into GL, as the
  // plan allows.
  void ApplyStatesForDraw(bool pretransformed, const DrawPlan& plan);
  void ApplyRenderState(uint32_t state);
  void ApplyBlend();
  void ApplyCull();
  void ApplyStages(const DrawPlan& plan);
  void ApplyViewport();
  void ApplyScreenTransforms();
  void ApplyWorldTransforms();
  void LoadWorldView(const Matrix& world);
  // lighting.cpp: GL lighting for a draw of untransformed vertices with or without normals
  // and diffuse colours.
  void ApplyLighting(bool hasNormals, bool hasDiffuse);
  unsigned WhiteTexture();

  uint32_t refs_ = 1;
  Window* window_ = nullptr;
  void* context_ = nullptr;
  uint32_t behaviourFlags_ = 0;
  PresentParameters params_{};
  int depthBits_ = 0;
  int width_ = 0, height_ = 0;
  bool inScene_ = false;
  DeviceCaps caps_{};
  uint64_t textureBudget_ = 0;
  int64_t textureUsed_ = 0;
  std::array<uint32_t, kRenderStateCount> renderStates_{};
  std::array<std::array<uint32_t, kSamplerStateCount>, kMaxSamplers> samplerStates_{};
  std::array<std::array<uint32_t, kTextureStageStateCount>, kMaxTextureStages> stageStates_{};
  std::array<Texture*, kMaxTextureStages> textures_{};
  Texture* target_ = nullptr;
  Viewport viewport_{};
  std::array<Matrix, kWorldMatrixCount> worlds_ = IdentityWorlds();
  uint32_t worldsUsed_ = 1;
  Matrix view_ = MatrixIdentity(), projection_ = MatrixIdentity();
  Material9 material_{};
  std::array<Light9, kMaxLights> lights_{};
  std::array<bool, kMaxLights> lightEnabled_{};
  bool softwareVertexProcessing_ = false;
  uint32_t fvf_ = 0;
  unsigned white_ = 0;
  uint32_t defaultPoolTextures_ = 0;
  std::vector<testdevice::StateCall>* stateLog_ = nullptr;
  LostState lost_ = LostState::Operational;
  struct PendingDepthClear {
    bool pending = false;
    uint32_t flags = 0;
    float z = 1.0f;
    uint32_t stencil = 0;
    Viewport viewport{};
  };
  PendingDepthClear depthClear_;
  SolidFill solidFill_;
  bool loseOnPresent_ = false;
  bool skipBackBufferPixels_ = false;
  int failResets_ = 0;
  bool drawShortcuts_ = true;

  friend class DrawShortcuts;
  friend bool TryClearShortcut(GlDevice&, uint32_t, const ClearRect*, uint32_t, uint32_t);
  friend struct testdevice::Access;
};

}  // namespace plat
