/*
 * Turns GIO's certificate error flags into a heading, paragraphs and a short summary, and lays out
 * a certificate's details in an expander. The words come from a table in order of gravity: each
 * flag that is set adds its paragraph and summary, and the first one also gives the heading. The
 * table is built anew on each call, since its texts hold the host's name. The details are read
 * from the certificate's GObject properties, with "unknown" in place of what is missing.
 */
#include "network/certificate_words.hpp"

#include "sash/glib/glib_ptr.hpp"
#include "base/translation.hpp"

namespace sash::gtk {
namespace {

// One row of the table. The summary is left untranslated, as it is meant for standard error; the
// heading and paragraph are translated and already filled in.
struct Problem {
  GTlsCertificateFlags flag;
  const char* summary;
  std::string heading, paragraph;
};

// Gravest first: the heading names the first that applies.
std::vector<Problem> problems(const std::string& host) {
  const TextValues on{{"host", host}};
  // Shared by the two problems that depend on this computer's clock: expired and not valid yet.
  const std::string clock = tr("If this computer's date and time are wrong, correct them and try again.");
  return {
      {G_TLS_CERTIFICATE_REVOKED, "revoked", fill(tr("The certificate of {host} was revoked"), on),
       fill(tr("Its issuer withdrew it, so it no longer proves that the server is {host}."), on)},
      {G_TLS_CERTIFICATE_EXPIRED, "expired", fill(tr("The certificate of {host} has expired"), on),
       std::string(tr("A certificate is valid for a limited time, and this one's has ended.")) + " " + clock},
      {G_TLS_CERTIFICATE_NOT_ACTIVATED, "not valid yet", fill(tr("The certificate of {host} is not valid yet"), on),
       std::string(tr("Its time of validity has not begun.")) + " " + clock},
      {G_TLS_CERTIFICATE_BAD_IDENTITY, "issued for another name", tr("The certificate is for another server"),
       fill(tr("The server at {host} showed a certificate issued for a different name."), on)},
      {G_TLS_CERTIFICATE_UNKNOWN_CA, "not trusted", fill(tr("The certificate of {host} is not trusted"), on),
       tr("It was issued by an authority this computer does not trust, or the server signed it itself.")},
      {G_TLS_CERTIFICATE_INSECURE, "insecure", fill(tr("The certificate of {host} is not secure"), on),
       tr("It relies on an algorithm that is no longer considered safe.")},
      {G_TLS_CERTIFICATE_GENERIC_ERROR, "could not be checked",
       fill(tr("The certificate of {host} could not be checked"), on),
       tr("Something is wrong with it that has no name.")},
  };
}

// Null, a certificate without that date, gives "unknown". 14:30 at +02:00 is written as 12:30:00
// UTC. Only the UTC copy is released here; the caller keeps its own reference.
std::string date_text(GDateTime* when) {
  if (!when) return tr("unknown");
  GDateTime* utc = g_date_time_to_utc(when);
  GCharPtr text(g_date_time_format(utc, "%Y-%m-%d %H:%M:%S UTC"));
  g_date_time_unref(utc);
  return text ? text.get() : tr("unknown");
}

// "AB:CD:..." of the certificate's DER bytes, as certificate viewers show it.
std::string sha256_fingerprint(GTlsCertificate* certificate) {
  GByteArray* der = nullptr;
  g_object_get(certificate, "certificate", &der, nullptr);
  if (!der) return tr("unknown");
  GCharPtr hex(g_compute_checksum_for_data(G_CHECKSUM_SHA256, der->data, der->len));
  g_byte_array_unref(der);
  std::string out;
  // Takes the hex digits in pairs, so "ab12" becomes "AB:12". The 32 bytes of a SHA-256 give 64
  // digits and 31 colons, 95 characters.
  for (const char* c = hex.get(); c && c[0] && c[1]; c += 2) {
    if (!out.empty()) out += ':';
    out += static_cast<char>(g_ascii_toupper(c[0]));
    out += static_cast<char>(g_ascii_toupper(c[1]));
  }
  return out;
}

GtkWidget* detail(const std::string& text) {
  GtkWidget* label = gtk_label_new(text.c_str());
  gtk_label_set_selectable(GTK_LABEL(label), TRUE);  // to copy into a message to the administrator
  gtk_label_set_line_wrap(GTK_LABEL(label), TRUE);
  // A fingerprint has no spaces and is longer than the 70 characters below, so lines must be able
  // to break inside a word.
  gtk_label_set_line_wrap_mode(GTK_LABEL(label), PANGO_WRAP_WORD_CHAR);
  gtk_label_set_max_width_chars(GTK_LABEL(label), 70);
  gtk_label_set_xalign(GTK_LABEL(label), 0);
  return label;
}

}  // namespace

// With the flags for an unknown authority and a wrong name both set, the heading is "The
// certificate is for another server", there are two paragraphs, and the summary is "issued for
// another name, not trusted". Flags that match no row, or none at all, give the general heading
// and no paragraphs.
CertificateWords certificate_words(GTlsCertificateFlags errors, const std::string& host) {
  CertificateWords words;
  for (const auto& problem : problems(host)) {
    if (!(errors & problem.flag)) continue;
    if (words.heading.empty()) words.heading = problem.heading;
    words.paragraphs.push_back(problem.paragraph);
    words.summary += (words.summary.empty() ? "" : ", ") + std::string(problem.summary);
  }
  if (words.heading.empty()) {
    words.heading = fill(tr("The certificate of {host} was refused"), {{"host", host}});
    words.summary = "refused";
  }
  return words;
}

GtkWidget* certificate_details(GTlsCertificate* certificate) {
  if (!certificate) return nullptr;
  gchar* subject_text = nullptr;
  gchar* issuer_text = nullptr;
  GDateTime* not_before = nullptr;
  GDateTime* not_after = nullptr;
  g_object_get(certificate, "subject-name", &subject_text, "issuer-name", &issuer_text, "not-valid-before",
               &not_before, "not-valid-after", &not_after, nullptr);
  // g_object_get hands over copies: these two strings free themselves, while the dates are
  // released by hand once their line is written.
  const GCharPtr subject(subject_text), issuer(issuer_text);
  GtkWidget* column = gtk_box_new(GTK_ORIENTATION_VERTICAL, 6);
  gtk_widget_set_margin_top(column, 6);
  const auto add = [column](const std::string& text) { gtk_box_pack_start(GTK_BOX(column), detail(text), FALSE, FALSE, 0); };
  add(fill(tr("Issued to: {subject}"), {{"subject", subject ? subject.get() : tr("unknown")}}));
  add(fill(tr("Issued by: {issuer}"), {{"issuer", issuer ? issuer.get() : tr("unknown")}}));
  add(fill(tr("Valid from {start} until {end}"), {{"start", date_text(not_before)}, {"end", date_text(not_after)}}));
  add(fill(tr("SHA-256 fingerprint: {fingerprint}"), {{"fingerprint", sha256_fingerprint(certificate)}}));
  if (not_before) g_date_time_unref(not_before);
  if (not_after) g_date_time_unref(not_after);
  // Returned with GTK's floating reference, which the container it is put in takes over.
  GtkWidget* expander = gtk_expander_new_with_mnemonic(tr("Show _Certificate"));
  gtk_widget_set_halign(expander, GTK_ALIGN_CENTER);
  gtk_container_add(GTK_CONTAINER(expander), column);
  return expander;
}

}  // namespace sash::gtk
