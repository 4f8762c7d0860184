/*
 * Shows that a class without declared dependencies may still be bound: with a factory it resolves,
 * and without one the failure comes at Resolve.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/di/container.h"

namespace {

struct Wrapped {
  int value = 0;
};

// No constructor the container can call by itself.
class NeedsWrapped {
 public:
  // Keeps a reference, so the Wrapped object must outlive this one.
  explicit NeedsWrapped(Wrapped& wrapped) : wrapped_(wrapped) {}
  int Value() const { return wrapped_.value; }

 private:
  Wrapped& wrapped_;
};

TEST(BindingSource, ClassWithoutDeclaredDependenciesCanBeBoundFromMethod) {
  engine::Engine engine;
  engine::di::Container container;
  Wrapped wrapped{7};
  // The factory supplies the reference that the container has no way to find.
  container.Bind<NeedsWrapped>().Shared().UseFactory(
      [&wrapped](engine::di::Container&) { return std::make_shared<NeedsWrapped>(wrapped); });
  EXPECT_EQ(container.Resolve<NeedsWrapped>().Value(), 7);
}

TEST(BindingSource, ClassWithoutDeclaredDependenciesAndNoSourceFailsWhenResolved) {
  engine::Engine engine;
  engine::di::Container container;
  // Outside the try block, since binding alone must not throw.
  container.Bind<NeedsWrapped>().Shared();
  try {
    container.Resolve<NeedsWrapped>();
    FAIL() << "resolved a class the container cannot make";
  } catch (const engine::di::ResolveError& e) {
    EXPECT_NE(std::string(e.what()).find("NeedsWrapped"), std::string::npos) << e.what();
  }
}

}  // namespace
