// The two questions of a client certificate: which certificate to give a
// site, and a token's PIN or a file's password. Dialog windows over the
// page's window, modal, answered once: by the user, or as refused when the
// window goes.
#pragma once

#include <gtk/gtk.h>

#include <functional>
#include <string>
#include <vector>

#include "sash/browser/client_certificates.hpp"

namespace sash::gtk {

// `chosen` gets the place in `lines` of the certificate chosen, or -1 for Cancel.
void ask_certificate(GtkWindow* parent, const ChoiceWords& words, const std::vector<CertificateLine>& lines,
                     std::function<void(int)> chosen);

// `answered` gets the text typed, or nothing for Cancel. The field's
// accessible name is `field` ("PIN", "Password").
void ask_secret(GtkWindow* parent, const SecretQuestion& question, const std::string& field,
                std::function<void(const std::string*)> answered);

}  // namespace sash::gtk
