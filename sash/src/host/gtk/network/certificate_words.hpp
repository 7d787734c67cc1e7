// What a refused server certificate means, in words a user reads: which
// problem it is (not trusted, expired or not yet valid, issued for another
// name, revoked, insecure), and the certificate itself for whoever is asked
// to look at it (issuer, subject, validity, SHA-256 fingerprint).
#pragma once

#include <gio/gio.h>
#include <gtk/gtk.h>

#include <string>
#include <vector>

namespace sash::gtk {

struct CertificateWords {
  std::string heading;                  // the gravest problem
  std::vector<std::string> paragraphs;  // one for each problem
  std::string summary;                  // "not trusted, issued for another name", for standard error
};

CertificateWords certificate_words(GTlsCertificateFlags errors, const std::string& host);

// An expander that shows the certificate's details when opened; null without a certificate.
GtkWidget* certificate_details(GTlsCertificate* certificate);

}  // namespace sash::gtk
