/*
 * Collects the user's client certificates from PKCS#11 tokens and from a folder of files, and
 * later opens a chosen one as a GTlsCertificate. The reading runs on a worker thread, tokens first
 * and then files, and both append to one vector that is handed to the callback. Each entry carries
 * an id, a PKCS#11 URI for a token or a path for a file, and load_certificate goes by that id
 * alone to find the certificate again, with the key's URI beside it for a token. A file that needs
 * a password is listed with little more than its path, since its contents cannot be read yet.
 */
#include "network/certificate_sources.hpp"

#include <gnutls/x509.h>
#include <p11-kit/p11-kit.h>
#include <p11-kit/uri.h>

#include <cstring>
#include <memory>

#include "base/stderr_line.hpp"

namespace sash::gtk {
namespace {

// The getter is passed in so that subject and issuer share this code. GnuTLS allocates the name,
// so it is copied by its size and released with gnutls_free. A failure gives an empty string, and
// the certificate is still described.
std::string dn_text(int (*get)(gnutls_x509_crt_t, gnutls_datum_t*, unsigned), gnutls_x509_crt_t crt) {
  gnutls_datum_t name{};
  if (get(crt, &name, 0) < 0) return {};
  std::string text(reinterpret_cast<const char*>(name.data), name.size);
  gnutls_free(name.data);
  return text;
}

// What a certificate says of itself, from its DER bytes; nothing when they are not one.
std::optional<ClientCertificate> facts_of(const unsigned char* der, std::size_t size) {
  gnutls_x509_crt_t crt = nullptr;
  if (gnutls_x509_crt_init(&crt) < 0) return std::nullopt;
  // Frees the handle on every return below, also when the bytes do not parse.
  std::unique_ptr<std::remove_pointer_t<gnutls_x509_crt_t>, decltype(&gnutls_x509_crt_deinit)> owned(
      crt, gnutls_x509_crt_deinit);
  const gnutls_datum_t data{const_cast<unsigned char*>(der), static_cast<unsigned>(size)};
  if (gnutls_x509_crt_import(crt, &data, GNUTLS_X509_FMT_DER) < 0) return std::nullopt;
  ClientCertificate c;
  c.subject = dn_text(gnutls_x509_crt_get_dn3, crt);
  c.issuer = dn_text(gnutls_x509_crt_get_issuer_dn3, crt);
  c.not_before = gnutls_x509_crt_get_activation_time(crt);
  c.not_after = gnutls_x509_crt_get_expiration_time(crt);
  unsigned ca = 0;
  // A negative result means there are no basic constraints to read; the certificate then counts as
  // no authority.
  c.authority = gnutls_x509_crt_get_basic_constraints(crt, nullptr, &ca, nullptr) >= 0 && ca;
  // No extended key usage allows every use; one that is there must name client authentication.
  c.client_auth = true;
  // GnuTLS returns an error past the last purpose, which ends the loop. With no purposes it ends
  // at i = 0 and client_auth stays true. With server authentication alone, i = 0 clears it and i =
  // 1 ends the loop, leaving false. With server and then client authentication, i = 1 sets it
  // again.
  for (unsigned i = 0;; ++i) {
    char oid[128];
    size_t length = sizeof oid;
    const int got = gnutls_x509_crt_get_key_purpose_oid(crt, i, oid, &length, nullptr);
    if (got < 0) break;
    if (i == 0) c.client_auth = false;
    if (std::strcmp(oid, GNUTLS_KP_TLS_WWW_CLIENT) == 0 || std::strcmp(oid, GNUTLS_KP_ANY) == 0) {
      c.client_auth = true;
      break;
    }
  }
  return c;
}

// Takes the DER bytes back out of the GIO object, so that files go through the same parser as
// tokens. What g_object_get returns belongs to the caller, hence the releases.
std::optional<ClientCertificate> facts_of(GTlsCertificate* certificate) {
  GByteArray* der = nullptr;
  g_object_get(certificate, "certificate", &der, nullptr);
  if (!der) return std::nullopt;
  auto facts = facts_of(der->data, der->len);
  g_byte_array_unref(der);
  if (!facts) return std::nullopt;
  GByteArray* key = nullptr;
  char* key_uri = nullptr;
  g_object_get(certificate, "private-key", &key, "private-key-pkcs11-uri", &key_uri, nullptr);
  facts->has_key = key || key_uri;
  if (key) g_byte_array_unref(key);
  g_free(key_uri);
  return facts;
}

// PKCS#11 pads its fixed-size texts with spaces and ends them with no null, so the size has to be
// given. A 32-byte label holding "My card" comes back as 7 characters.
std::string padded_text(const unsigned char* text, std::size_t size) {
  std::string s(reinterpret_cast<const char*>(text), size);
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// Asks twice, as PKCS#11 expects: with a null pointer for the length, then with a buffer of that
// length. An attribute that is missing, unreadable or empty gives an empty vector alike.
std::vector<unsigned char> attribute(CK_FUNCTION_LIST* module, CK_SESSION_HANDLE session, CK_OBJECT_HANDLE object,
                                     CK_ATTRIBUTE_TYPE type) {
  CK_ATTRIBUTE query{type, nullptr, 0};
  if (module->C_GetAttributeValue(session, object, &query, 1) != CKR_OK || query.ulValueLen == CK_UNAVAILABLE_INFORMATION)
    return {};
  std::vector<unsigned char> value(query.ulValueLen);
  query.pValue = value.data();
  if (module->C_GetAttributeValue(session, object, &query, 1) != CKR_OK) return {};
  return value;
}

// Object handles are of no use once the session is closed, so an object is remembered by a URI
// made of its token, id and class. A certificate's URI and its key's URI are built from the same
// id and differ only in the class. When formatting fails the result is empty.
std::string object_uri(const CK_TOKEN_INFO& token, std::vector<unsigned char>& id, CK_OBJECT_CLASS type) {
  P11KitUri* uri = p11_kit_uri_new();
  std::memcpy(p11_kit_uri_get_token_info(uri), &token, sizeof token);
  CK_ATTRIBUTE id_attribute{CKA_ID, id.data(), static_cast<CK_ULONG>(id.size())};
  CK_ATTRIBUTE class_attribute{CKA_CLASS, &type, sizeof type};
  p11_kit_uri_set_attribute(uri, &id_attribute);
  p11_kit_uri_set_attribute(uri, &class_attribute);
  char* text = nullptr;
  std::string result;
  if (p11_kit_uri_format(uri, P11_KIT_URI_FOR_OBJECT_ON_TOKEN, &text) == P11_KIT_URI_OK && text) result = text;
  free(text);
  p11_kit_uri_free(uri);
  return result;
}

void read_token(CK_FUNCTION_LIST* module, CK_SLOT_ID slot, std::vector<HeldCertificate>& out) {
  CK_TOKEN_INFO token{};
  if (module->C_GetTokenInfo(slot, &token) != CKR_OK) return;
  CK_SESSION_HANDLE session = 0;
  // No login is made, so listing asks for no PIN, and only objects the token shows publicly are
  // found.
  if (module->C_OpenSession(slot, CKF_SERIAL_SESSION, nullptr, nullptr, &session) != CKR_OK) return;
  CK_OBJECT_CLASS certificate_class = CKO_CERTIFICATE;
  CK_CERTIFICATE_TYPE x509 = CKC_X_509;
  CK_ATTRIBUTE wanted[] = {{CKA_CLASS, &certificate_class, sizeof certificate_class},
                           {CKA_CERTIFICATE_TYPE, &x509, sizeof x509}};
  // At most 64 certificates are taken from one token. `found` stays 0 when the search cannot
  // start, so the loop below then does nothing.
  std::vector<CK_OBJECT_HANDLE> objects(64);
  CK_ULONG found = 0;
  if (module->C_FindObjectsInit(session, wanted, 2) == CKR_OK) {
    module->C_FindObjects(session, objects.data(), objects.size(), &found);
    module->C_FindObjectsFinal(session);
  }
  for (CK_ULONG i = 0; i < found; ++i) {
    auto der = attribute(module, session, objects[i], CKA_VALUE);
    auto id = attribute(module, session, objects[i], CKA_ID);
    auto facts = der.empty() ? std::nullopt : facts_of(der.data(), der.size());
    if (!facts) continue;
    facts->source = ClientCertificate::Source::token;
    facts->token = padded_text(token.label, sizeof token.label);
    facts->token_locked = token.flags & CKF_USER_PIN_LOCKED;
    // A token's keys are private objects, seen only once the PIN is given: a
    // certificate with an id is taken to have its key under the same id, as a card keeps them.
    facts->has_key = !id.empty();
    facts->id = object_uri(token, id, CKO_CERTIFICATE);
    out.push_back({std::move(*facts), object_uri(token, id, CKO_PRIVATE_KEY)});
  }
  module->C_CloseSession(session);
}

void read_tokens(std::vector<HeldCertificate>& out) {
  // Without modules no token is listed, but read_files still runs afterwards.
  CK_FUNCTION_LIST** modules = p11_kit_modules_load_and_initialize(0);
  if (!modules) return;
  for (CK_FUNCTION_LIST** module = modules; *module; ++module) {
    // The system's trust store is a module too: authorities, never a person's keys.
    char* trust = p11_kit_config_option(*module, "trust-policy");
    const bool trust_store = trust && std::strcmp(trust, "yes") == 0;
    free(trust);
    if (trust_store) continue;
    CK_ULONG count = 0;
    // The first call counts the slots and the second fills them; CK_TRUE leaves out slots without
    // a token. The second call also writes `count` anew, so the loop goes by it and not by the
    // vector's size: a card pulled out in between leaves fewer.
    if ((*module)->C_GetSlotList(CK_TRUE, nullptr, &count) != CKR_OK || count == 0) continue;
    std::vector<CK_SLOT_ID> slots(count);
    if ((*module)->C_GetSlotList(CK_TRUE, slots.data(), &count) != CKR_OK) continue;
    for (CK_ULONG i = 0; i < count; ++i) read_token(*module, slots[i], out);
  }
  p11_kit_modules_finalize_and_release(modules);
}

// Goes by the extension alone, and case counts: "me.p12" matches, "me.P12" does not. read_files
// and load_certificate share this test, so a file is listed and opened as the same kind.
bool is_pkcs12(const std::filesystem::path& file) {
  const auto extension = file.extension();
  return extension == ".p12" || extension == ".pfx";
}

void read_files(const std::filesystem::path& folder, std::vector<HeldCertificate>& out) {
  std::error_code ec;
  // A folder that is missing or cannot be opened sets `ec` and gives an empty range, so no file is
  // listed.
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    const auto& file = entry.path();
    if (!entry.is_regular_file(ec)) continue;
    if (!is_pkcs12(file) && file.extension() != ".pem") continue;
    ClientCertificate unopened;
    unopened.id = file.string();
    bool wrong_password = false;
    // A trial without a password, to learn whether the file needs one. It relies on a new
    // ClientCertificate not being marked as a token's, so that the id is taken as a path.
    auto loaded = load_certificate({unopened, {}}, nullptr, &wrong_password);
    // Opened without its password, a file's contents decrypt to noise: GnuTLS
    // mostly says the password is wrong, but as often as the file's random
    // salt makes that noise parse, it reports a broken ASN.1 tag instead. A
    // PKCS #12 file that does not open without a password is asked for one.
    if (!loaded && is_pkcs12(file)) wrong_password = true;
    if (wrong_password) {
      unopened.needs_password = true;
      out.push_back({std::move(unopened), {}});
      continue;
    }
    auto facts = loaded ? facts_of(loaded->get()) : std::nullopt;
    if (!facts) {
      // The file is left out of the list, and the reading goes on with the next one.
      stderr_line("[sash] the certificate file " + file.string() + " could not be read" +
                  (loaded ? std::string() : " (" + loaded.error() + ")"));
      continue;
    }
    // The facts come from the certificate's bytes, which know nothing of the file; the path is
    // added here for load_certificate to open later.
    facts->id = file.string();
    out.push_back({std::move(*facts), {}});
  }
}

}  // namespace

std::filesystem::path certificate_folder(const std::string& identifier) {
  return std::filesystem::path(g_get_user_config_dir()) / identifier / "client-certificates";
}

// GTask calls back in the main context of the thread that created it, so this must be called on
// the main thread for `done` to run there. The task owns the Reading: the worker alone touches
// `found` until it returns its result, and then the callback moves it out.
void read_certificates(const std::filesystem::path& folder, std::function<void(std::vector<HeldCertificate>)> done) {
  struct Reading {
    std::filesystem::path folder;
    std::function<void(std::vector<HeldCertificate>)> done;
    std::vector<HeldCertificate> found;
  };
  auto* reading = new Reading{folder, std::move(done), {}};
  GTask* task = g_task_new(nullptr, nullptr, +[](GObject*, GAsyncResult* result, gpointer) {
    auto* r = static_cast<Reading*>(g_task_get_task_data(G_TASK(result)));
    r->done(std::move(r->found));
  }, nullptr);
  g_task_set_task_data(task, reading, +[](gpointer r) { delete static_cast<Reading*>(r); });
  g_task_run_in_thread(task, +[](GTask* t, gpointer, gpointer data, GCancellable*) {
    auto* r = static_cast<Reading*>(data);
    read_tokens(r->found);
    read_files(r->folder, r->found);
    g_task_return_boolean(t, TRUE);
  });
  // The running task holds a reference of its own until the callback has run, so this one can go
  // at once.
  g_object_unref(task);
}

// `password` is used for PKCS #12 files only, and null means to try without one. `wrong_password`
// may be null; otherwise it is set on every call, on success too.
Result<GObjectPtr<GTlsCertificate>> load_certificate(const HeldCertificate& held, const char* password,
                                                     bool* wrong_password) {
  GError* error = nullptr;
  GTlsCertificate* certificate = nullptr;
  const auto& id = held.facts.id;
  if (held.facts.source == ClientCertificate::Source::token) {
    certificate = g_tls_certificate_new_from_pkcs11_uris(id.c_str(), held.key_uri.c_str(), &error);
  } else if (is_pkcs12(id)) {
    gchar* data = nullptr;
    gsize size = 0;
    // When the file cannot be read, `error` is set and `certificate` stays null, which ends in the
    // same failure as a file that does not parse.
    if (g_file_get_contents(id.c_str(), &data, &size, &error)) {
      certificate = g_tls_certificate_new_from_pkcs12(reinterpret_cast<const guint8*>(data), size, password, &error);
      g_free(data);
    }
  } else {
    certificate = g_tls_certificate_new_from_file(id.c_str(), &error);
  }
  // Tested before take_message is handed the error. g_error_matches is false for a null error, so
  // a success leaves the flag false.
  if (wrong_password) *wrong_password = g_error_matches(error, G_TLS_ERROR, G_TLS_ERROR_BAD_CERTIFICATE_PASSWORD);
  if (!certificate) return fail(take_message(error));
  return adopt(certificate);
}

}  // namespace sash::gtk
