/*
 * Shows finished frames on a second thread with its own GL context, and draws their 2D overlay
 * there. The frame-drawing thread takes a slot from Next, fills it and passes it to Hand; Run then
 * waits for the drawing, adds the overlay and swaps. The counters handed_ and shown_ are guarded
 * by mutex_, and their difference is the number of frames still to be shown. Fences in each slot
 * order the work of the two contexts.
 */
#include "engine/render/gl/gl_present.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <utility>

namespace engine::render::gl {
namespace {

// Waits on this thread until the fence's commands are done (a frame takes far less than this).
void WaitDone(GLsync fence) {
  constexpr GLuint64 kSecond = 1'000'000'000;
  // A failed wait also ends the loop, since only a timeout repeats it.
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
  // The vertex array records this binding and, for each attribute, the array buffer bound when its
  // pointer is set.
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
                         glm::ivec2 screen) const {
  // Returns before any GL state is touched.
  if (overlay.commands.empty()) return;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, screen.x, screen.y);
  glDisable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  // Alpha has its own factors so that coverage adds up: 0.5 over an opaque 1 stays 1, where
  // GL_SRC_ALPHA would give 0.75.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  // Uniforms belong to a program, so both the plain (0) and the text (1) one need them.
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
  // Matches neither program, so the first command always binds its own.
  int text = -1;
  for (const auto& c : overlay.commands) {
    if (c.clipped) {
      glEnable(GL_SCISSOR_TEST);
      glScissor(c.x, c.y, c.width, c.height);
    } else {
      glDisable(GL_SCISSOR_TEST);
    }
    const int wantText = c.text ? 1 : 0;
    if (text != wantText) {
      text = wantText;
      glUseProgram(programs.program[static_cast<std::size_t>(text)]);
    }
    glBindTexture(GL_TEXTURE_2D, c.texture);
    // The offset is in bytes: firstIndex 6 starts at byte 24.
    glDrawElements(
        GL_TRIANGLES, static_cast<GLsizei>(c.indexCount), GL_UNSIGNED_INT,
        reinterpret_cast<void*>(static_cast<std::uintptr_t>(c.firstIndex) * sizeof(std::uint32_t)));
  }
  // A scissor left on would also cut later clears and framebuffer copies.
  glDisable(GL_SCISSOR_TEST);
  glBindVertexArray(0);
}

// Returns once the thread has settled whether it got its context, so running_ is final by then.
PresentThread::PresentThread(Target target, OverlayPrograms programs)
    : target_(std::move(target)), programs_(programs), thread_([this] { Run(); }) {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return started_; });
}

// Frames already handed over are still shown before the join returns. The fences left are deleted
// here, so the calling thread needs a context that shares them.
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
  }
}

PresentSlot& PresentThread::Next() {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return handed_ - shown_ < slots_.size(); });
  PresentSlot& slot = slots_[handed_ % slots_.size()];
  lock.unlock();
  if (slot.shown != nullptr) {
    // Makes the GL server wait, not this thread, before new commands reuse the slot.
    glWaitSync(slot.shown, 0, GL_TIMEOUT_IGNORED);
    glDeleteSync(slot.shown);
    slot.shown = nullptr;
  }
  return slot;
}

void PresentThread::Hand(PresentSlot& slot) {
  {
    // Both contexts draw into the window's one back buffer: this frame's drawing goes once the
    // frame before is shown (its swap also waits for all that is flushed by then). It was set
    // up meanwhile, and a software renderer's threads go on with it as soon as it is flushed.
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return shown_ == handed_; });
  }
  slot.drawn = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
  // The other context's wait flushes only its own commands, so an unflushed fence might never
  // signal there.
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

// Gives the slot handed over last, which may still be on its way to the screen, or null before the
// first Hand.
PresentSlot* PresentThread::Last() {
  std::lock_guard lock(mutex_);
  return handed_ == 0 ? nullptr : &slots_[(handed_ - 1) % slots_.size()];
}

void PresentThread::Run() {
  // The driver may refuse while the window's surface is still being handed between contexts:
  // a few tries, then the frames stay with the game's thread.
  bool current = target_.makeCurrent();
  // At most four tries in all, with pauses of 5, 10 and 15 ms.
  for (int attempt = 1; !current && attempt < 4; ++attempt) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5 * attempt));
    current = target_.makeCurrent();
  }
  {
    std::lock_guard lock(mutex_);
    started_ = true;
    running_ = current;
  }
  changed_.notify_all();
  // Nothing advances shown_ after this, so no frame may be handed over unless running_ is true.
  if (!current) return;
  OverlayDrawer overlay;
  // Vertex arrays are not shared between contexts, so this thread makes its own.
  overlay.Create();
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return stop_ || shown_ != handed_; });
    if (shown_ == handed_) break;  // stopping, and everything is shown
    PresentSlot& slot = slots_[shown_ % slots_.size()];
    // Unlocked during the slow part, so the other thread can prepare its next frame; the slot
    // stays this thread's until shown_ moves on.
    lock.unlock();
    WaitDone(slot.drawn);
    glDeleteSync(slot.drawn);
    slot.drawn = nullptr;
    overlay.Draw(slot.overlay, programs_, slot.size);
    slot.shown = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    target_.swap();
    lock.lock();
    // Counted only after the swap, as Hand and WaitShown take it to mean the back buffer is free.
    ++shown_;
    changed_.notify_all();
  }
  lock.unlock();
  // Must come before release, while the context that owns the vertex array is still current.
  overlay.Destroy();
  glFinish();
  target_.release();
}

}  // namespace engine::render::gl
