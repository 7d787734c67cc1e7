#include "harness/tls_listener.hpp"

#include <gio/gio.h>

#include <condition_variable>
#include <fstream>
#include <mutex>
#include <stdexcept>

namespace e2e {

std::filesystem::path make_self_signed_certificate(const TempDir& folder) {
  const auto key = folder.path() / "key.pem", certificate = folder.path() / "certificate.pem";
  Process openssl({OPENSSL_PATH, "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
                   "-nodes", "-days", "2", "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1",
                   "-keyout", key.string(), "-out", certificate.string()});
  const auto status = openssl.wait(std::chrono::seconds(60));
  if (!status || *status != 0) throw std::runtime_error("openssl could not make a certificate: " + openssl.stderr_text());
  const auto pem = folder.path() / "server.pem";
  std::ofstream(pem) << read_file(certificate) << read_file(key);
  return pem;
}

struct TlsListener::Impl {
  GMainContext* context = nullptr;
  GMainLoop* loop = nullptr;
  GTlsCertificate* certificate = nullptr;
  std::thread thread;
  std::mutex mutex;
  std::condition_variable started;
  bool ready = false;
};

TlsListener::TlsListener(const std::filesystem::path& pem) : impl_(new Impl) {
  GError* error = nullptr;
  impl_->certificate = g_tls_certificate_new_from_file(pem.c_str(), &error);
  if (!impl_->certificate) {
    const std::string message = error->message;
    g_error_free(error);
    delete impl_;
    throw std::runtime_error("the test certificate could not be read: " + message);
  }
  impl_->thread = std::thread([this] {
    impl_->context = g_main_context_new();
    g_main_context_push_thread_default(impl_->context);
    GSocketService* service = g_socket_service_new();
    GInetAddress* loopback = g_inet_address_new_loopback(G_SOCKET_FAMILY_IPV4);
    GSocketAddress* address = g_inet_socket_address_new(loopback, 0);
    GSocketAddress* bound = nullptr;
    g_socket_listener_add_address(G_SOCKET_LISTENER(service), address, G_SOCKET_TYPE_STREAM, G_SOCKET_PROTOCOL_TCP,
                                  nullptr, &bound, nullptr);
    if (bound) port_ = g_inet_socket_address_get_port(G_INET_SOCKET_ADDRESS(bound));
    g_clear_object(&bound);
    g_object_unref(address);
    g_object_unref(loopback);
    g_signal_connect(service, "incoming", G_CALLBACK(+[](GSocketService*, GSocketConnection* connection, GObject*,
                                                          gpointer data) -> gboolean {
      auto* self = static_cast<TlsListener*>(data);
      ++self->connections_;
      GIOStream* tls = g_tls_server_connection_new(G_IO_STREAM(connection), self->impl_->certificate, nullptr);
      if (!tls) return TRUE;
      // The client refuses the certificate; the stream goes when the handshake ends.
      g_tls_connection_handshake_async(G_TLS_CONNECTION(tls), G_PRIORITY_DEFAULT, nullptr,
                                       +[](GObject* stream, GAsyncResult* result, gpointer) {
                                         g_tls_connection_handshake_finish(G_TLS_CONNECTION(stream), result, nullptr);
                                         g_object_unref(stream);
                                       },
                                       nullptr);
      return TRUE;
    }), this);
    g_socket_service_start(service);
    impl_->loop = g_main_loop_new(impl_->context, FALSE);
    {
      std::lock_guard lock(impl_->mutex);
      impl_->ready = true;
    }
    impl_->started.notify_all();
    if (port_ > 0) g_main_loop_run(impl_->loop);
    g_socket_service_stop(service);
    g_socket_listener_close(G_SOCKET_LISTENER(service));
    g_object_unref(service);
    g_main_loop_unref(impl_->loop);
    g_main_context_pop_thread_default(impl_->context);
    g_main_context_unref(impl_->context);
  });
  std::unique_lock lock(impl_->mutex);
  impl_->started.wait(lock, [&] { return impl_->ready; });
  if (port_ <= 0) throw std::runtime_error("the TLS test server could not listen on loopback");
}

TlsListener::~TlsListener() {
  g_main_context_invoke(impl_->context, [](gpointer loop) -> gboolean {
    g_main_loop_quit(static_cast<GMainLoop*>(loop));
    return G_SOURCE_REMOVE;
  }, impl_->loop);
  impl_->thread.join();
  g_object_unref(impl_->certificate);
  delete impl_;
}

}  // namespace e2e
