#pragma once
// Owning holders for GLib objects, strings and errors, and a signal connect
// that calls a member function, so the backend frees nothing by hand.

#include <glib-object.h>

#include <memory>
#include <string>

namespace vorn::shell::gtk {

template <auto Free>
struct FreeWith {
  template <typename T>
  void operator()(T* p) const {
    if (p) Free(p);
  }
};

// Holds one reference (or the one copy) and gives it back with `Free`.
template <typename T, auto Free>
using GlibOwned = std::unique_ptr<T, FreeWith<Free>>;

template <typename T>
using GObjectPtr = GlibOwned<T, g_object_unref>;
using GCharPtr = GlibOwned<gchar, g_free>;
using GErrorPtr = GlibOwned<GError, g_error_free>;
using GBytesPtr = GlibOwned<GBytes, g_bytes_unref>;

// Takes over a reference the caller was given ("transfer full").
template <typename T>
GObjectPtr<T> adopt(T* object) {
  return GObjectPtr<T>(object);
}

// Adds a reference of its own to an object someone else holds.
template <typename T>
GObjectPtr<T> retain(T* object) {
  if (object) g_object_ref(object);
  return GObjectPtr<T>(object);
}

// The text of a string GLib hands over, freed here; empty for null.
inline std::string takeString(gchar* text) {
  GCharPtr owned(text);
  return owned ? std::string(owned.get()) : std::string();
}

// An out-parameter for GLib calls that report errors:
//   GErrorPtr error; call(..., out(error));
class ErrorOut {
 public:
  explicit ErrorOut(GErrorPtr& target) : target_(target) {}
  ~ErrorOut() { target_.reset(raw_); }
  ErrorOut(const ErrorOut&) = delete;
  ErrorOut& operator=(const ErrorOut&) = delete;
  operator GError**() { return &raw_; }

 private:
  GErrorPtr& target_;
  GError* raw_ = nullptr;
};

inline ErrorOut out(GErrorPtr& error) {
  return ErrorOut(error);
}

namespace detail {
template <auto Method>
struct SignalTrampoline;

template <typename Self, typename R, typename... Args, R (Self::*Method)(Args...)>
struct SignalTrampoline<Method> {
  static R call(Args... args, gpointer self) {
    return (static_cast<Self*>(self)->*Method)(args...);
  }
};
}  // namespace detail

// Connects `signal` of `instance` to `Method` of `self`. The method takes the
// signal's arguments without the trailing user-data pointer, e.g.
//   connectSignal<&Window::onDelete>(widget, "delete-event", this);
// with `gboolean Window::onDelete(GtkWidget*, GdkEvent*)`.
template <auto Method, typename Self>
gulong connectSignal(gpointer instance, const char* signal, Self* self) {
  return g_signal_connect(instance, signal, G_CALLBACK(&detail::SignalTrampoline<Method>::call),
                          self);
}

// The same, run after the signal's default handler.
template <auto Method, typename Self>
gulong connectSignalAfter(gpointer instance, const char* signal, Self* self) {
  return g_signal_connect_after(instance, signal,
                                G_CALLBACK(&detail::SignalTrampoline<Method>::call), self);
}

}  // namespace vorn::shell::gtk
