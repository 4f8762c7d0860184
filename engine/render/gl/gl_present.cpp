#include "engine/render/gl/gl_present.h"

#include <cstddef>
#include <cstdint>
#include <tuple>
#include <utility>

namespace engine::render::gl {
namespace {

// Waits on this thread until the fence's commands are done (a frame takes far less than this).
void WaitDone(GLsync fence) {
  constexpr GLuint64 kSecond = 1'000'000'000;
  while (glClientWaitSync(fence, GL_SYNC_FLUSH_COMMANDS_BIT, kSecond) == GL_TIMEOUT_EXPIRED) {
  }
}

}  // namespace

void OverlayDrawer::Create() {
  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &vbo_);
  glGenBuffers(1, &ibo_);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
  const GLsizei stride = sizeof(DrawList2D::Vertex);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<void*>(offsetof(DrawList2D::Vertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<void*>(offsetof(DrawList2D::Vertex, uv)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<void*>(offsetof(DrawList2D::Vertex, color)));
  glBindVertexArray(0);
}

void OverlayDrawer::Destroy() {
  if (vao_ == 0) return;
  glDeleteVertexArrays(1, &vao_);
  glDeleteBuffers(1, &vbo_);
  glDeleteBuffers(1, &ibo_);
  vao_ = vbo_ = ibo_ = 0;
}

void OverlayDrawer::Draw(const OverlayCopy& overlay, const OverlayPrograms& programs,
                         glm::ivec2 screen, GLuint framebuffer, bool flipped) const {
  if (overlay.commands.empty()) return;
#ifndef __EMSCRIPTEN__
  if (flipped) glClipControl(GL_UPPER_LEFT, GL_NEGATIVE_ONE_TO_ONE);
#endif
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  glViewport(0, 0, screen.x, screen.y);
  glDisable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  for (std::size_t i = 0; i < programs.program.size(); ++i) {
    glUseProgram(programs.program[i]);
    glUniform2f(programs.screen[i], static_cast<float>(screen.x), static_cast<float>(screen.y));
    glUniform1i(programs.texture[i], 0);
  }
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glBufferData(GL_ARRAY_BUFFER,
               static_cast<GLsizeiptr>(overlay.vertices.size() * sizeof(DrawList2D::Vertex)),
               overlay.vertices.data(), GL_STREAM_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER,
               static_cast<GLsizeiptr>(overlay.indices.size() * sizeof(std::uint32_t)),
               overlay.indices.data(), GL_STREAM_DRAW);
  glActiveTexture(GL_TEXTURE0);
  int text = -1;
  for (const auto& c : overlay.commands) {
    if (c.clipped) {
      glEnable(GL_SCISSOR_TEST);
      glScissor(c.x, flipped ? screen.y - c.y - c.height : c.y, c.width, c.height);
    } else {
      glDisable(GL_SCISSOR_TEST);
    }
    const int wantText = c.text ? 1 : 0;
    if (text != wantText) {
      text = wantText;
      glUseProgram(programs.program[static_cast<std::size_t>(text)]);
    }
    glBindTexture(GL_TEXTURE_2D, c.texture);
    glDrawElements(
        GL_TRIANGLES, static_cast<GLsizei>(c.indexCount), GL_UNSIGNED_INT,
        reinterpret_cast<void*>(static_cast<std::uintptr_t>(c.firstIndex) * sizeof(std::uint32_t)));
  }
  glDisable(GL_SCISSOR_TEST);
  glBindVertexArray(0);
#ifndef __EMSCRIPTEN__
  if (flipped) glClipControl(GL_LOWER_LEFT, GL_NEGATIVE_ONE_TO_ONE);
#endif
}

void PresentSlot::Fit(glm::ivec2 want, GLenum colourFormat, GLenum depthFormat) {
  if (framebuffer != 0 && size == want) return;
  Free();
  size = want;
  glGenTextures(1, &colour);
  glBindTexture(GL_TEXTURE_2D, colour);
  glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(colourFormat), size.x, size.y, 0,
               colourFormat == GL_RGB8 ? GL_RGB : GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glBindTexture(GL_TEXTURE_2D, 0);
  glGenRenderbuffers(1, &depth);
  glBindRenderbuffer(GL_RENDERBUFFER, depth);
  glRenderbufferStorage(GL_RENDERBUFFER, depthFormat, size.x, size.y);
  glGenFramebuffers(1, &framebuffer);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour, 0);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void PresentSlot::Free() {
  if (framebuffer != 0) glDeleteFramebuffers(1, &framebuffer);
  if (depth != 0) glDeleteRenderbuffers(1, &depth);
  if (colour != 0) glDeleteTextures(1, &colour);
  framebuffer = depth = colour = 0;
  size = glm::ivec2(0);
}

namespace {

// The formats of the window's back buffer and depth buffer, as internal formats.
std::pair<GLenum, GLenum> WindowFormats() {
  GLint alpha = 0, depth = 0;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
#ifdef __EMSCRIPTEN__
  const GLenum back = GL_BACK;
#else
  const GLenum back = GL_BACK_LEFT;
#endif
  glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, back, GL_FRAMEBUFFER_ATTACHMENT_ALPHA_SIZE,
                                        &alpha);
  glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_DEPTH,
                                        GL_FRAMEBUFFER_ATTACHMENT_DEPTH_SIZE, &depth);
  const GLenum colour = alpha > 0 ? GL_RGBA8 : GL_RGB8;
#ifdef __EMSCRIPTEN__
  const GLenum depthFormat = GL_DEPTH_COMPONENT24;
#else
  const GLenum depthFormat = depth > 24   ? GL_DEPTH_COMPONENT32
                             : depth > 16 ? GL_DEPTH_COMPONENT24
                                          : GL_DEPTH_COMPONENT16;
#endif
  return {colour, depthFormat};
}

}  // namespace

PresentThread::PresentThread(Target target, OverlayPrograms programs)
    : target_(std::move(target)), programs_(programs) {
  std::tie(colourFormat_, depthFormat_) = WindowFormats();
  thread_ = std::thread([this] { Run(); });
}

PresentThread::~PresentThread() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  changed_.notify_all();
  thread_.join();
  for (PresentSlot& s : slots_) {
    if (s.drawn != nullptr) glDeleteSync(s.drawn);
    if (s.shown != nullptr) glDeleteSync(s.shown);
    s.drawn = s.shown = nullptr;
    s.Free();
  }
}

PresentSlot& PresentThread::Next(glm::ivec2 screen) {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return handed_ - shown_ < slots_.size(); });
  PresentSlot& slot = slots_[handed_ % slots_.size()];
  lock.unlock();
  if (slot.shown != nullptr) {
    // The present context's copy of the picture comes before this frame's drawing over it.
    glWaitSync(slot.shown, 0, GL_TIMEOUT_IGNORED);
    glDeleteSync(slot.shown);
    slot.shown = nullptr;
  }
  slot.Fit(screen, colourFormat_, depthFormat_);
  return slot;
}

void PresentThread::Hand(PresentSlot& slot) {
  {
    // A software renderer draws what the contexts flush in turn, and a buffer swap waits for
    // all that is flushed by then: this frame goes once the frame before is shown, so that one
    // is not shown only after this one is drawn too. This frame's drawing is set up meanwhile
    // (and the renderer's threads go on with it as soon as it is flushed).
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return shown_ == handed_; });
  }
  slot.drawn = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
  glFlush();
  {
    std::lock_guard lock(mutex_);
    ++handed_;
  }
  changed_.notify_all();
}

void PresentThread::WaitShown() {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return shown_ == handed_; });
}

PresentSlot* PresentThread::Last() {
  std::lock_guard lock(mutex_);
  return handed_ == 0 ? nullptr : &slots_[(handed_ - 1) % slots_.size()];
}

void PresentThread::Run() {
  target_.makeCurrent();
  GLuint source = 0;
  glGenFramebuffers(1, &source);
  OverlayDrawer overlay;
  overlay.Create();
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return stop_ || shown_ != handed_; });
    if (shown_ == handed_) break;  // stopping, and everything is shown
    PresentSlot& slot = slots_[shown_ % slots_.size()];
    lock.unlock();
    WaitDone(slot.drawn);
    glDeleteSync(slot.drawn);
    slot.drawn = nullptr;
    // The picture turned over (same size, nearest: the same pixels), then the overlay over it.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, source);
    glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, slot.colour,
                           0);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glDisable(GL_SCISSOR_TEST);
    glBlitFramebuffer(0, 0, slot.size.x, slot.size.y, 0, slot.size.y, slot.size.x, 0,
                      GL_COLOR_BUFFER_BIT, GL_NEAREST);
    overlay.Draw(slot.overlay, programs_, slot.size, 0);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    slot.shown = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    target_.swap();
    lock.lock();
    ++shown_;
    changed_.notify_all();
  }
  lock.unlock();
  glDeleteFramebuffers(1, &source);
  overlay.Destroy();
  glFinish();
  target_.release();
}

}  // namespace engine::render::gl
