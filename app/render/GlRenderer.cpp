#include "app/render/GlRenderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <array>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "app/render/CameraView.h"
#include "app/render/DrawDestination.h"
#include "app/render/DrawItem.h"
#include "app/render/FontLibrary.h"
#include "app/render/GlobeLayers.h"
#include "app/render/InstancedMeshes.h"
#include "app/render/MeshCache.h"
#include "app/render/OffscreenTarget.h"
#include "app/render/PicturePrefetch.h"
#include "app/render/PostProcess.h"
#include "app/render/ShaderLibrary.h"
#include "app/render/ShaderSources.h"
#include "app/render/SkyRenderer.h"
#include "app/render/TextureCache.h"
#include "app/render/UiRenderer.h"
#include "platform/core/Clock.h"
#include "platform/render/Camera.h"
#include "platform/render/LODGroup.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/RenderTarget.h"
#include "platform/render/Screen.h"
#include "platform/scene/Node.h"
#include "platform/ui/Canvas.h"

namespace kst {
namespace {

// Meshes, textures and layouts not drawn in this many drawn frames are freed.
constexpr long kIdleFrames = 300;
constexpr long kSweepEvery = 60;
// Bytes of decoded pictures uploaded per frame while pictures stream (about 20 ms on a software
// driver).
constexpr size_t kUploadBudget = size_t{64} << 20;

Vec4 FromArray(const std::array<float, 4>& a) {
  return {a[0], a[1], a[2], a[3]};
}

// The camera's projection for a target of this aspect (the camera's own matrix assumes the
// screen or its own target).
Mat4 Projection(const Camera& c, float aspect) {
  if (c.orthographic) {
    const float h = c.orthographicSize, w = h * aspect;
    return glm::orthoLH_NO(-w, w, -h, h, c.nearClipPlane, c.farClipPlane);
  }
  return glm::perspectiveLH_NO(c.fieldOfView * kDeg2Rad, aspect, c.nearClipPlane, c.farClipPlane);
}

struct BlendState {
  bool blend;
  GLenum source;
  GLenum destination;
};
// Indexed by BlendMode.
constexpr BlendState kBlendStates[] = {
    {false, GL_ONE, GL_ZERO},
    {true, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA},
    {true, GL_ONE, GL_ONE},
};

// The buffers of the destination that a camera's clearing leaves as they are, indexed by
// Camera::ClearFlags (skybox, solid colour, depth only, nothing).
constexpr GLbitfield kKeptByClear[] = {0, 0, GL_COLOR_BUFFER_BIT,
                                       GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT};

// Whether a box, given in the space that `clip` takes to clip space, lies wholly outside one
// of the view's six planes (then nothing of what it holds can show).
bool OutsideView(const Bounds& box, const Mat4& clip) {
  std::array<Vec4, 8> corners;
  for (size_t i = 0; i < corners.size(); ++i) {
    const Vec3 sign(i & 1 ? 1 : -1, i & 2 ? 1 : -1, i & 4 ? 1 : -1);
    corners[i] = clip * Vec4(box.center + sign * box.extents, 1);
  }
  for (int axis = 0; axis < 3; ++axis)
    for (const float side : {-1.0f, 1.0f})
      if (std::all_of(corners.begin(), corners.end(),
                      [&](const Vec4& c) { return side * c[axis] > c.w; }))
        return true;
  return false;
}

// How far a coarser level of a mesh may lie from the mesh in a frame drawn while the view
// moves, in pixels of the (reduced) picture.
constexpr float kLevelErrorWhileMoving = 0.5f;

// The indices of a sub-mesh to draw: its coarsest level that stays within the view's allowance
// seen from the nearest the mesh can come to the eye (its reach around its origin).
MeshCache::Range LevelFor(const MeshCache::GpuMesh& gpu, int subMesh, const Mat4& model,
                          const CameraView& view) {
  const MeshCache::Range full = gpu.subMeshes[static_cast<size_t>(subMesh)];
  if (view.levelError <= 0 || static_cast<size_t>(subMesh) >= gpu.levels.size()) return full;
  const Camera& c = view.camera;
  const float height = static_cast<float>(view.target.height());
  const float scale = std::max(
      {glm::length(Vec3(model[0])), glm::length(Vec3(model[1])), glm::length(Vec3(model[2]))});
  float pixelsPerUnit = height / (2 * c.orthographicSize);
  if (!c.orthographic) {
    const float nearest =
        std::max(glm::length(Vec3(model[3]) - view.eye) - gpu.reach * scale, c.nearClipPlane);
    pixelsPerUnit = height / (2 * std::tan(c.fieldOfView * 0.5f * kDeg2Rad) * nearest);
  }
  MeshCache::Range chosen = full;
  for (const MeshCache::Level& level : gpu.levels[static_cast<size_t>(subMesh)])
    if (level.error * scale * pixelsPerUnit <= view.levelError) chosen = level.range;
  return chosen;
}

bool IsOverlay(const Canvas& c) {
  return c.renderMode == Canvas::RenderMode::ScreenSpaceOverlay ||
         (c.renderMode == Canvas::RenderMode::ScreenSpaceCamera && !c.worldCamera);
}

}  // namespace

GlRenderer::GlRenderer(const std::string& fontDirectory)
    : shaders_(std::make_unique<ShaderLibrary>()),
      meshes_(std::make_unique<MeshCache>()),
      textures_(std::make_unique<TextureCache>()),
      fonts_(std::make_unique<FontLibrary>(fontDirectory)),
      ui_(std::make_unique<UiRenderer>(*shaders_, *textures_, *fonts_)),
      post_(std::make_unique<PostProcess>(*shaders_)),
      sky_(std::make_unique<SkyRenderer>(*shaders_, *textures_)),
      instanced_(std::make_unique<InstancedMeshes>(*shaders_)) {
  // The values shaders read for attributes a mesh lacks (context state, not per vertex array).
  glVertexAttrib3f(1, 0, 0, -1);
  glVertexAttrib4f(2, 1, 0, 0, 1);
  glVertexAttrib2f(3, 0, 0);
  glVertexAttrib2f(4, 0, 0);
  glVertexAttrib4f(5, 1, 1, 1, 1);
  RenderBackend::SetCurrent(this);
}

GlRenderer::~GlRenderer() {
  if (RenderBackend::Current() == this) RenderBackend::SetCurrent(nullptr);
}

int GlRenderer::frameWidth() const {
  return frame_ ? frame_->width() : 0;
}
int GlRenderer::frameHeight() const {
  return frame_ ? frame_->height() : 0;
}
size_t GlRenderer::residentTextureBytes() const {
  return textures_->residentBytes();
}

void GlRenderer::EnsureFrame(int width, int height) {
  if (!frame_ || frame_->width() != width || frame_->height() != height)
    // Without alpha: the screen is opaque whatever the clear colours and blending leave.
    frame_ = std::make_unique<OffscreenTarget>(width, height, true, false);
}

void GlRenderer::SetStreamPictures(bool on) {
  textures_->SetStreaming(on);
}

bool GlRenderer::picturesPending() const {
  return textures_->picturesInFlight() > 0;
}

long GlRenderer::picturesDecodedAside() const {
  return textures_->decodedAside();
}

void GlRenderer::SetScaleWhileMoving(float scale) {
  scaleWhileMoving_ = std::clamp(scale, 0.25f, 1.0f);
}

bool GlRenderer::DrawFrame(bool force) {
  snapshot_.Collect(Screen::width(), Screen::height());
  const auto [signature, withoutDrift] = snapshot_.Sign();
  const uint64_t view = snapshot_.ViewSignature();
  const int generation = ui_->text().atlas().generation();
  const double now = Clock::Current().timeSinceStart();
  // Pictures that arrived show in this frame.
  const int streamed = textures_->Pump(kUploadBudget, frameNumber_);
  const bool same = drawnOnce_ && signature == lastSignature_ &&
                    generation == lastAtlasGeneration_ && streamed == 0;
  // A reduced frame is followed by a full one once the view rests.
  const bool rests = same && lastScale_ < 1;
  const bool driftOnly = drawnOnce_ && !same && withoutDrift == lastWithoutDrift_ &&
                         generation == lastAtlasGeneration_;
  if (!force && ((same && !rests) ||
                 (driftOnly && now - lastDrawTime_ < RenderSettings::driftRedrawInterval()))) {
    ++stats_.framesSkipped;
    return false;
  }
  const bool moving = !force && drawnOnce_ && view != lastView_;
  const float scale = moving && CanReduce() ? scaleWhileMoving_ : 1.0f;
  // Drawn frames are the clock of the caches: a still picture keeps what it shows.
  ++frameNumber_;
  PicturePrefetch::Frame(snapshot_, *textures_);
  EnsureFrame(snapshot_.screenWidth, snapshot_.screenHeight);
  stats_.drawCalls = 0;
  stats_.meshTriangles = 0;
  stats_.labelsDecluttered = 0;
  for (Camera* camera : snapshot_.cameras)
    if (camera->targetTexture) RenderIntoTarget(*camera, *camera->targetTexture);
  // A reduced frame shown in a window is brought up to size there; the frame picture is made
  // from it only when it is read.
  windowHolds_ = scale < 1 && window_;
  frameStale_ = windowHolds_;
  if (scale < 1) {
    DrawReduced(frame_->width(), frame_->height(), scale);
    FinishReduced(windowHolds_ ? *window_ : frame_->destination());
  } else {
    DrawScreenCameras(*frame_);
  }
  lastScale_ = scale;
  lastSignature_ = signature;
  lastWithoutDrift_ = withoutDrift;
  lastView_ = view;
  lastDrawTime_ = now;
  // A full atlas that started over during this frame leaves glyphs to place again next frame.
  lastAtlasGeneration_ = ui_->text().atlas().generation() == generation ? generation : -1;
  drawnOnce_ = true;
  ++stats_.framesDrawn;
  if (frameNumber_ % kSweepEvery == 0) Sweep();
  return true;
}

bool GlRenderer::CanReduce() const {
  int screen = 0;
  for (const Camera* camera : snapshot_.cameras) screen += camera->targetTexture ? 0 : 1;
  const size_t graded = snapshot_.postProcessed.size();
  return screen > 0 && (graded == 0 || graded == static_cast<size_t>(screen));
}

void GlRenderer::DrawScreenCameras(const OffscreenTarget& target) {
  target.Bind();
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  for (Camera* camera : snapshot_.cameras)
    if (!camera->targetTexture) DrawCamera(*camera, target);
  DrawOverlays(target.destination());
}

void GlRenderer::DrawReduced(int width, int height, float scale) {
  const int w = std::max(1, static_cast<int>(std::lround(static_cast<float>(width) * scale)));
  const int h = std::max(1, static_cast<int>(std::lround(static_cast<float>(height) * scale)));
  if (!reduced_ || reduced_->width() != w || reduced_->height() != h) {
    reduced_ = std::make_unique<OffscreenTarget>(w, h, true, false);
    graded_ = std::make_unique<OffscreenTarget>(w, h, false, false);
  }
  reduced_->Bind();
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  for (Camera* camera : snapshot_.cameras)
    if (!camera->targetTexture) DrawScene(*camera, *reduced_, kLevelErrorWhileMoving);
  // The grade (when the cameras have it) at the reduced size, over all of them at once.
  reducedGraded_ = !snapshot_.postProcessed.empty();
  if (reducedGraded_) {
    post_->Apply(*reduced_, *graded_);
    ++stats_.drawCalls;
  }
}

void GlRenderer::FinishReduced(const DrawDestination& destination) {
  post_->Scale(reducedGraded_ ? *graded_ : *reduced_, destination);
  ++stats_.drawCalls;
  DrawOverlays(destination);
}

void GlRenderer::SetWindow(unsigned framebuffer, int width, int height) {
  window_ = DrawDestination{framebuffer, width, height};
}

void GlRenderer::ComposeFrame() {
  if (!frameStale_) return;
  // The interface as it stands now (the scene may have changed since the frame was drawn).
  snapshot_.Collect(Screen::width(), Screen::height());
  FinishReduced(frame_->destination());
  frameStale_ = false;
}

bool GlRenderer::CaptureScreen(int width, int height, std::vector<uint8_t>& rgba) {
  GLint largest = 0;
  glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &largest);
  if (width <= 0 || height <= 0 || width > largest || height > largest) return false;
  snapshot_.Collect(Screen::width(), Screen::height());
  ++frameNumber_;
  const OffscreenTarget capture(width, height, true, false);
  // A capture shows every picture: it waits for those still loading.
  const bool streaming = textures_->streaming();
  textures_->SetStreaming(false);
  DrawScreenCameras(capture);
  textures_->SetStreaming(streaming);
  rgba = capture.ReadPixels();
  // The frame picture is left as it was; the next frame is drawn as usual.
  drawnOnce_ = false;
  return glGetError() == GL_NO_ERROR;
}

void GlRenderer::Sweep() {
  meshes_->Sweep(frameNumber_, kIdleFrames);
  textures_->Sweep(frameNumber_, kIdleFrames);
  ui_->text().Sweep(frameNumber_, kIdleFrames);
  // Targets whose asset is gone or released give their buffers back.
  std::erase_if(targets_, [](const PooledTarget& p) {
    const auto t = p.target.lock();
    return !t || !t->IsCreated();
  });
}

void GlRenderer::Present(int width, int height) {
  if (!frame_) return;
  // The last frame was drawn in the window itself.
  if (windowHolds_ && window_->width == width && window_->height == height) {
    windowHolds_ = false;
    return;
  }
  windowHolds_ = false;
  ComposeFrame();
  const unsigned shown = window_ ? window_->framebuffer : 0;
  glBindFramebuffer(GL_READ_FRAMEBUFFER, frame_->framebuffer());
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, shown);
  glViewport(0, 0, width, height);
  // Filtering only when the window's size differs (a copy of the same size is exact without).
  const bool sameSize = width == frame_->width() && height == frame_->height();
  glBlitFramebuffer(0, 0, frame_->width(), frame_->height(), 0, 0, width, height,
                    GL_COLOR_BUFFER_BIT, sameSize ? GL_NEAREST : GL_LINEAR);
  glBindFramebuffer(GL_FRAMEBUFFER, shown);
}

std::vector<uint8_t> GlRenderer::ReadFrame() {
  ComposeFrame();
  return frame_ ? frame_->ReadPixels() : std::vector<uint8_t>{};
}

bool GlRenderer::ReadScreen(int x, int y, int width, int height, std::vector<uint8_t>& rgba) {
  // The picture of the frame as it stands now (drawn first if anything changed).
  DrawFrame();
  if (!frame_ || width <= 0 || height <= 0) return false;
  ComposeFrame();
  rgba = frame_->ReadPixels(x, y, width, height);
  return true;
}

void GlRenderer::Render(Camera& camera, RenderTarget* target) {
  snapshot_.Collect(Screen::width(), Screen::height());
  if (target) {
    RenderIntoTarget(camera, *target);
    return;
  }
  EnsureFrame(snapshot_.screenWidth, snapshot_.screenHeight);
  stats_.labelsDecluttered = 0;
  DrawCamera(camera, *frame_);
  frameStale_ = windowHolds_ = false;
  // The frame picture no longer matches any signature.
  drawnOnce_ = false;
}

void GlRenderer::RenderIntoTarget(Camera& camera, RenderTarget& target) {
  PooledTarget* pooled = nullptr;
  for (PooledTarget& p : targets_)
    if (p.target.lock().get() == &target) pooled = &p;
  if (!pooled) {
    targets_.push_back({});
    pooled = &targets_.back();
    // Only a camera's own target can be kept track of; others are drawn and let go.
    if (camera.targetTexture.get() == &target) pooled->target = camera.targetTexture;
  }
  if (!pooled->offscreen || pooled->offscreen->width() != target.width() ||
      pooled->offscreen->height() != target.height())
    pooled->offscreen =
        std::make_unique<OffscreenTarget>(target.width(), target.height(), target.depthBits() > 0);
  DrawCamera(camera, *pooled->offscreen);
  target.SetPixels(pooled->offscreen->ReadPixels());
  if (pooled->target.expired()) targets_.erase(targets_.begin() + (pooled - targets_.data()));
}

void GlRenderer::DrawCamera(Camera& camera, const OffscreenTarget& destination) {
  const bool post = std::find(snapshot_.postProcessed.begin(), snapshot_.postProcessed.end(),
                              &camera) != snapshot_.postProcessed.end();
  if (!post) {
    DrawScene(camera, destination);
    return;
  }
  // The camera draws over what lies in the destination already (what its clearing leaves of
  // it is copied first); the grade then covers it all.
  if (!postScratch_ || postScratch_->width() != destination.width() ||
      postScratch_->height() != destination.height())
    postScratch_ =
        std::make_unique<OffscreenTarget>(destination.width(), destination.height(), true);
  GLbitfield kept = kKeptByClear[static_cast<int>(camera.clearFlags)];
  if (!destination.hasDepth()) kept &= ~GLbitfield{GL_DEPTH_BUFFER_BIT};
  if (kept != 0) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, destination.framebuffer());
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, postScratch_->framebuffer());
    glBlitFramebuffer(0, 0, destination.width(), destination.height(), 0, 0, destination.width(),
                      destination.height(), kept, GL_NEAREST);
  }
  DrawScene(camera, *postScratch_);
  post_->Apply(*postScratch_, destination);
  ++stats_.drawCalls;
}

void GlRenderer::DrawScene(Camera& camera, const OffscreenTarget& target, float levelError) {
  target.Bind();
  ClearFor(camera);
  CameraView view = ViewOf(camera, target);
  view.levelError = levelError;
  DrawLists lists = Gather(view);
  if (instancing_) instanced_->TakeGroups(lists.opaque);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  for (const DrawItem& item : lists.opaque) DrawItemNow(item, view);
  if (instancing_)
    stats_.drawCalls += instanced_->Draw(view, [&](const ShaderProgram& p, const DrawItem& item) {
      SetLighting(p, view);
      int unit = 0;
      BindProperties(p, item.shader.definition->properties, *item.material, {}, unit);
    });
  // The sky after the opaque meshes, on the far plane: only the pixels they left are shaded.
  DrawSky(view);
  for (const DrawItem& item : lists.transparent) DrawItemNow(item, view);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  DrawCanvases(view);
}

void GlRenderer::ClearFor(const Camera& camera) {
  const Vec4& bg = camera.backgroundColor;
  glDepthMask(GL_TRUE);
  switch (camera.clearFlags) {
    case Camera::ClearFlags::Skybox:
    case Camera::ClearFlags::SolidColor:
      glClearColor(bg.x, bg.y, bg.z, bg.w);
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
      break;
    case Camera::ClearFlags::Depth:
      glClear(GL_DEPTH_BUFFER_BIT);
      break;
    case Camera::ClearFlags::Nothing:
      break;
  }
}

CameraView GlRenderer::ViewOf(Camera& camera, const OffscreenTarget& target) const {
  const float aspect = static_cast<float>(target.width()) / static_cast<float>(target.height());
  const Mat4 projection = Projection(camera, aspect);
  CameraView view{camera, target, projection, projection * camera.worldToCameraMatrix(),
                  camera.node()->position()};
  // The sun: the strongest directional light that shines, the first of equals (the curved
  // region view lights the globe with the region's light, not with the main menu's faint one
  // that comes first).
  float strongest = 0;
  for (const FrameSnapshot::LightItem& l : snapshot_.lights)
    if (l.light->type == Light::Type::Directional && l.light->intensity > strongest) {
      strongest = l.light->intensity;
      view.lightDir = -l.forward;
      view.lightColor = Vec3(l.light->color) * l.light->intensity;
    }
  view.ambient = Vec3(RenderSettings::ambientLight()) * RenderSettings::ambientIntensity();
  return view;
}

std::unordered_set<const MeshRenderer*> GlRenderer::HiddenByLevelOfDetail(
    const Camera& camera) const {
  std::unordered_set<const MeshRenderer*> hidden;
  for (const LODGroup* group : snapshot_.lodGroups) {
    const int level = group->CurrentLevel(camera);
    const std::vector<LOD> lods = group->GetLODs();
    for (size_t i = 0; i < lods.size(); ++i)
      if (static_cast<int>(i) != level)
        for (const auto& r : lods[i].renderers) hidden.insert(r.get());
    if (level >= 0)
      for (const auto& r : lods[static_cast<size_t>(level)].renderers) hidden.erase(r.get());
  }
  return hidden;
}

GlRenderer::DrawLists GlRenderer::Gather(const CameraView& view) {
  const std::unordered_set<const MeshRenderer*> hidden = HiddenByLevelOfDetail(view.camera);
  DrawLists lists;
  for (const FrameSnapshot::MeshItem& m : snapshot_.meshes) {
    if (!view.camera.DrawsLayer(m.layer) || hidden.count(m.renderer)) continue;
    if (OutsideView(m.mesh->bounds(), view.viewProj * m.model)) continue;
    const auto& materials = m.renderer->sharedMaterials();
    const MeshCache::GpuMesh& gpu = meshes_->Get(m.mesh, frameNumber_);
    const size_t slots = std::min(materials.size(), gpu.subMeshes.size());
    const float distance = glm::length(Vec3(m.model[3]) - view.eye);
    for (size_t s = 0; s < slots; ++s) {
      if (!materials[s] || gpu.subMeshes[s].count == 0) continue;
      const ShaderLibrary::Entry shader = shaders_->ForMaterial(materials[s]->shader());
      const int sub = static_cast<int>(s);
      DrawItem item{
          &m,
          &gpu,
          sub,
          materials[s].get(),
          shader,
          distance,
          shader.definition->coarsens ? LevelFor(gpu, sub, m.model, view) : gpu.subMeshes[s]};
      (shader.definition->queue == RenderQueue::Opaque ? lists.opaque : lists.transparent)
          .push_back(item);
    }
  }
  if (singlePassGlobe_) MergeGlobeLayers(*shaders_, lists.opaque, lists.transparent);
  std::stable_sort(lists.transparent.begin(), lists.transparent.end(),
                   [](const DrawItem& a, const DrawItem& b) { return a.distance > b.distance; });
  return lists;
}

void GlRenderer::DrawSky(const CameraView& view) {
  // A sky whose picture is missing leaves the background colour.
  const auto sky = RenderSettings::skybox();
  const auto panorama = sky ? sky->mainTexture() : nullptr;
  if (view.camera.clearFlags != Camera::ClearFlags::Skybox || !panorama || panorama->width() <= 0)
    return;
  sky_->Draw(*sky, view.camera, view.projection, view.target.width(), view.target.height(),
             frameNumber_);
  ++stats_.drawCalls;
}

void GlRenderer::SetLighting(const ShaderProgram& program, const CameraView& view) {
  program.Set("u_lightDir", view.lightDir);
  program.Set("u_lightColor", view.lightColor);
  program.Set("u_ambient", view.ambient);
}

void GlRenderer::DrawItemNow(const DrawItem& item, const CameraView& view) {
  const ShaderDefinition& d = *item.shader.definition;
  const ShaderProgram& program = *item.shader.program;
  program.Use();
  const Mat4& model = item.mesh->model;
  const glm::mat3 linear(model);
  const float determinant = glm::determinant(linear);
  program.Set("u_model", model);
  program.Set("u_viewProj", view.viewProj);
  program.Set("u_normalMatrix", glm::transpose(glm::inverse(linear)));
  program.Set("u_tangentSign", determinant < 0 ? -1.0f : 1.0f);
  program.Set("u_cameraPos", view.eye);
  SetLighting(program, view);
  int unit = 0;
  // A mesh whose maps are still loading is left out until they are there.
  if (!BindProperties(program, d.properties, *item.material, {}, unit)) return;
  if ((item.lights || item.clouds) && !BindLayers(program, item, unit)) return;
  const BlendState& blend = kBlendStates[static_cast<int>(d.blend)];
  if (blend.blend) {
    glEnable(GL_BLEND);
    glBlendFunc(blend.source, blend.destination);
  } else {
    glDisable(GL_BLEND);
  }
  glDepthMask(d.queue == RenderQueue::Opaque ? GL_TRUE : GL_FALSE);
  if (d.twoSided) {
    glDisable(GL_CULL_FACE);
  } else {
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    // Front faces wind clockwise on screen; a mirroring placement turns them round.
    glFrontFace(determinant < 0 ? GL_CCW : GL_CW);
  }
  const MeshCache::Range& range = item.range;
  // A rim-only layer lands at the far plane's depth, so the depth test keeps it to the pixels
  // that nothing opaque covers.
  if (item.rimOnly) glDepthRange(1, 1);
  glBindVertexArray(item.gpu->vertexArray);
  glDrawElements(GL_TRIANGLES, range.count, GL_UNSIGNED_INT,
                 reinterpret_cast<const void*>(static_cast<uintptr_t>(range.first) * 4));
  glBindVertexArray(0);
  if (item.rimOnly) glDepthRange(0, 1);
  ++stats_.drawCalls;
  stats_.meshTriangles += range.count / 3;
}

bool GlRenderer::BindProperties(const ShaderProgram& program,
                                std::span<const ShaderProperty> properties,
                                const Material& material, std::string_view prefix, int& unit) {
  const auto uniform = [&](std::string_view name) {
    return std::string(prefix) + std::string(name);
  };
  for (const ShaderProperty& p : properties) {
    switch (p.kind) {
      case PropertyKind::Texture: {
        const auto texture = material.GetTexture(p.name);
        // An upload binds on the active unit: this one.
        glActiveTexture(GL_TEXTURE0 + unit);
        const unsigned id = texture
                                ? textures_->GetForSlot(&material, p.name, texture, frameNumber_)
                                : textures_->EmptySlot(&material, p.name, p.fallback);
        if (id == 0) return false;
        glBindTexture(GL_TEXTURE_2D, id);
        program.Set(uniform(p.name), unit++);
        if (!p.presentUniform.empty())
          program.Set(uniform(p.presentUniform), texture ? 1.0f : 0.0f);
        break;
      }
      case PropertyKind::Float:
        program.Set(uniform(p.name),
                    material.HasProperty(p.name) ? material.GetFloat(p.name) : p.fallback[0]);
        break;
      case PropertyKind::Color:
        program.Set(uniform(p.name), material.HasProperty(p.name) ? material.GetColor(p.name)
                                                                  : FromArray(p.fallback));
        break;
    }
  }
  return true;
}

bool GlRenderer::BindLayers(const ShaderProgram& program, const DrawItem& item, int& unit) {
  // Each layer's material with the properties of its own shader, under the layer's prefix.
  const auto bind = [&](const Material* layer, std::string_view prefix) {
    program.Set(std::string(prefix) + "On", layer ? 1.0f : 0.0f);
    return !layer ||
           BindProperties(program, shaders_->ForMaterial(layer->shader()).definition->properties,
                          *layer, prefix, unit);
  };
  program.Set("u_centre", item.centre);
  program.Set("u_cloudRadius", item.cloudRadius);
  return bind(item.lights, "Lights") && bind(item.clouds, "Clouds") &&
         bind(item.cloudsBeside, "CloudsBeside");
}

void GlRenderer::DrawCanvases(const CameraView& view) {
  const Camera& camera = view.camera;
  const Vec3 eye = view.eye;
  const Vec3 forward = camera.node()->forward();
  const float height = static_cast<float>(view.target.height());
  const float fovScale = 2.0f * std::tan(camera.fieldOfView * 0.5f * kDeg2Rad);
  const UiRenderer::PixelScale scale = [&](const Vec3& p) {
    if (camera.orthographic) return height / (2.0f * camera.orthographicSize);
    const float depth = std::max(glm::dot(p - eye, forward), camera.nearClipPlane);
    return height / (depth * fovScale);
  };
  std::vector<const FrameSnapshot::CanvasItem*> seen;
  for (const FrameSnapshot::CanvasItem& c : snapshot_.canvases) {
    const Canvas& canvas = *c.canvas;
    if (IsOverlay(canvas) || !camera.DrawsLayer(c.layer)) continue;
    if (canvas.renderMode == Canvas::RenderMode::ScreenSpaceCamera &&
        canvas.worldCamera.get() != &camera)
      continue;
    seen.push_back(&c);
  }
  if (seen.empty()) return;
  if (!labelDecluttering_) {
    ui_->DrawCanvases(seen, view.viewProj, scale, true, frameNumber_);
  } else {
    UiRenderer::Ranks ranks;
    ranks.reserve(seen.size());
    for (const FrameSnapshot::CanvasItem* c : seen)
      ranks.push_back(LabelDeclutter::RankOf(*c->canvas, view.eye));
    ui_->DrawCanvases(seen, view.viewProj, scale, true, frameNumber_, &ranks);
    stats_.labelsDecluttered += static_cast<long>(ui_->lastDecluttered());
  }
  ++stats_.drawCalls;
}

void GlRenderer::DrawOverlays(const DrawDestination& target) {
  target.Bind();
  // Overlay canvases live in screen pixels; a target of another size shows them scaled by its
  // height, centred across its width.
  const float scale =
      static_cast<float>(target.height) / static_cast<float>(snapshot_.screenHeight);
  const float width = static_cast<float>(target.width) / scale;
  const float left = 0.5f * (static_cast<float>(snapshot_.screenWidth) - width);
  const Mat4 pixels = glm::ortho(left, left + width, 0.0f,
                                 static_cast<float>(snapshot_.screenHeight), -100000.0f, 100000.0f);
  const UiRenderer::PixelScale one = [scale](const Vec3&) { return scale; };
  std::vector<const FrameSnapshot::CanvasItem*> overlays;
  for (const FrameSnapshot::CanvasItem& c : snapshot_.canvases)
    if (IsOverlay(*c.canvas)) overlays.push_back(&c);
  if (overlays.empty()) return;
  ui_->DrawCanvases(overlays, pixels, one, false, frameNumber_);
  ++stats_.drawCalls;
}

}  // namespace kst
