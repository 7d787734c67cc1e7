// The context of an application made from its generated parts. Include this
// only in the program that links its generated library.
#pragma once

#include "sash/context.hpp"
#include "sash/generated.hpp"

namespace sash {

inline Result<Context> generated_context() {
  return build_context(generated::config(), generated::package_info(), generated::default_window_icon(),
                       generated::asset_table(), generated::acl_tables());
}

}  // namespace sash
