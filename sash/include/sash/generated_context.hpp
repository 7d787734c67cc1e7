// The context of an application made from its generated parts. Include this
// only in the program that links its generated library.
#pragma once

#include "sash/app/context.hpp"
#include "sash/generated.hpp"

namespace sash {

inline Result<Context> generated_context() {
  auto context = build_context(generated::config(), generated::package_info(), generated::default_window_icon(),
                               generated::asset_table(), generated::acl_tables());
#ifdef SASH_AUTOMATION
  // A build that WebDriver can drive must never pass for the shipped program:
  // the version it reports says so ("0.1.0+automation").
  if (context) context->package.version.build.push_back("automation");
#endif
  return context;
}

}  // namespace sash
