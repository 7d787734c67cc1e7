// Native objects that pages hold by number (images, menus and their items).
// Each belongs to the page of one web view: only that page may use or close
// it, and it is freed when that page goes (a new document, a closed view).
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "sash/result.hpp"

namespace sash {

class Resource {
 public:
  virtual ~Resource() = default;
  // The kind pages name it by: "Image", "Menu", "MenuItem", ...
  virtual std::string_view kind() const = 0;
};

class ResourceTable {
 public:
  using Released = std::function<void(const std::shared_ptr<Resource>&)>;

  // Gives `resource` to the page of `view`; the id is new for the run and
  // never reused. An object the page holds already keeps its id.
  std::uint32_t add(std::string_view view, std::shared_ptr<Resource> resource);
  // The page's resource `rid`, or why the page cannot have it.
  Result<std::shared_ptr<Resource>> find(std::string_view view, std::uint32_t rid) const;
  // The page's resource `rid` when it is a T (kind checked by the caller's
  // `wanted`, the kind pages know it by, for the message).
  template <class T>
  Result<std::shared_ptr<T>> find_as(std::string_view view, std::uint32_t rid, std::string_view wanted) const {
    auto found = find(view, rid);
    if (!found) return Error{found.error()};
    auto typed = std::dynamic_pointer_cast<T>(*found);
    if (!typed)
      return fail("resource id " + std::to_string(rid) + " is of kind " + std::string((*found)->kind()) + ", not " +
                  std::string(wanted));
    return typed;
  }
  // Frees the page's resource `rid`; closing it twice is an error.
  Result<void> close(std::string_view view, std::uint32_t rid);
  // The page of `view` is gone: every resource it held is freed.
  void forget_view(std::string_view view);
  std::size_t size() const;

  // Told of every resource freed, after the table let it go (set once, before use).
  void on_release(Released released) { released_ = std::move(released); }

 private:
  struct Entry {
    std::string view;
    std::shared_ptr<Resource> resource;
  };
  mutable std::mutex mutex_;
  std::map<std::uint32_t, Entry> entries_;
  std::map<const Resource*, std::uint32_t> ids_;
  std::uint32_t next_id_ = 1;
  Released released_;
};

}  // namespace sash
