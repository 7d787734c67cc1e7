// Where the user's client certificates are read from: the PKCS#11 tokens
// p11-kit has registered (where smartcards appear, with their reader's
// module), and the certificate files in a folder of the user's own. Each is
// read afresh when a server asks, so a card inserted since is offered.
#pragma once

#include <gio/gio.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "sash/browser/client_certificates.hpp"
#include "sash/result.hpp"
#include "sash/glib/glib_ptr.hpp"

namespace sash::gtk {

struct HeldCertificate {
  ClientCertificate facts;
  std::string key_uri;  // a token's key, found by the certificate's id
};

// The user's folder of certificate files: the configuration folder's <identifier>/client-certificates.
std::filesystem::path certificate_folder(const std::string& identifier);

// Every certificate on a present token and in `folder`, usable or not, read
// on a worker thread (a card reader may take its time) and handed to `done`
// on the main thread.
void read_certificates(const std::filesystem::path& folder, std::function<void(std::vector<HeldCertificate>)> done);

// The certificate with its key (or the key's address on its token), as the
// engine sends it. A file that needs its password is opened with `password`;
// a wrong one fails with G_TLS_ERROR_BAD_CERTIFICATE_PASSWORD.
Result<GObjectPtr<GTlsCertificate>> load_certificate(const HeldCertificate& held, const char* password,
                                                     bool* wrong_password);

}  // namespace sash::gtk
