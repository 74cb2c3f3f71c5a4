// The one installed implementation of a platform interface (prompts, clipboard,
// launcher, printer, video device): the real one until a test installs a fake.
#pragma once

#include <memory>
#include <utility>

namespace zvk {

template <class Interface, class Real>
class BackendSlot {
 public:
  Interface& get() {
    if (!current_) current_ = std::make_unique<Real>();
    return *current_;
  }
  // Installs `backend` (nullptr restores the real one); returns the previous one.
  std::unique_ptr<Interface> install(std::unique_ptr<Interface> backend) {
    auto previous = std::move(current_);
    current_ = std::move(backend);
    return previous;
  }

 private:
  std::unique_ptr<Interface> current_;
};

// Installs a fake for the life of the guard and puts the previous backend back.
// `install` is the module's set_*_backend function.
template <class Interface, class Fake>
class ScopedBackend {
 public:
  using Installer = std::unique_ptr<Interface> (*)(std::unique_ptr<Interface>);
  explicit ScopedBackend(Installer install) : install_(install) {
    auto fake = std::make_unique<Fake>();
    fake_ = fake.get();
    previous_ = install_(std::move(fake));
  }
  ~ScopedBackend() { install_(std::move(previous_)); }
  ScopedBackend(const ScopedBackend&) = delete;
  ScopedBackend& operator=(const ScopedBackend&) = delete;
  Fake& operator*() { return *fake_; }
  Fake* operator->() { return fake_; }

 private:
  Installer install_;
  Fake* fake_;
  std::unique_ptr<Interface> previous_;
};

}  // namespace zvk
