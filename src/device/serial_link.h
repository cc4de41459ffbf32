#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace kelvora {

// The one serial port of the program. The transactions open it; it stays open
// between them while polling runs and is closed when polling stops, when the
// line settings change and when the port fails.
class SerialLink {
 public:
  virtual ~SerialLink() = default;
  // Sets the port number (COMn) and the line settings text, such as "9600,n,8,1",
  // with no handshake, raw bytes and RTS on. Takes effect at the next open. A text
  // the link cannot take leaves it unconfigured, and every open then fails.
  virtual void configure(int portNumber, const std::string& settingsText) = 0;
  virtual bool isOpen() const = 0;
  // Opens the configured port with an empty receive buffer: nothing that arrived
  // while it was closed is ever read. False when the port is missing or busy.
  // The device the port's name stands for is looked up each time: a port open
  // on that device stays open; one open on another device (the name stood for a
  // fallback while a link was gone) is closed and the named one opened.
  virtual bool open() = 0;
  // Drops every byte received and not read yet, so what the next read sees
  // arrived after this call.
  virtual void discardInput() = 0;
  // Hands every written byte to the line, then closes.
  virtual void close() = 0;
  virtual bool write(const std::vector<std::uint8_t>& bytes) = 0;
  virtual std::size_t bytesWaiting() = 0;
  virtual std::vector<std::uint8_t> readAll() = 0;
  // Called from the event loop each time new bytes have come in on the open
  // port; an empty handler switches the calls off.
  virtual void setArrivalHandler(std::function<void()> handler) = 0;
};

}  // namespace kelvora
