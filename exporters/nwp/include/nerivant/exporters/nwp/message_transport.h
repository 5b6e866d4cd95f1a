#pragma once

// The interface every nwp transport (HTTP, gRPC) offers the exporters.

#include <cstdint>
#include <memory>

#include "nerivant/exporters/nwp/transport_stats.h"

namespace google::protobuf
{
class Message;
}  // namespace google::protobuf

namespace nerivant::inline v1::exporters::nwp
{
// Carries one export request to a receiver and its response back.
class MessageTransport
{
public:
  virtual ~MessageTransport() = default;

  // Delivers `request`, which holds `items` items, retrying as the
  // transport's policy allows, and fills `response` (cleared first) from the
  // receiver's answer when it has one. True when the receiver accepted the
  // request. Never throws. Every call counts its items once in GetStats, as
  // delivered or dropped, and logs a request it gave up. Calls may come from
  // several threads; the transport serves them one after the other.
  virtual bool Send(const google::protobuf::Message &request,
                    std::uint64_t items,
                    google::protobuf::Message *response) noexcept = 0;

  // Ends a Send in progress at once and makes later ones fail without
  // trying. From any thread, any number of times.
  virtual void Shutdown() noexcept = 0;

  virtual TransportStats GetStats() const noexcept = 0;
};

// The transport of a dry build: `live` was made, so every setting was
// checked exactly as for a live build, and is destroyed unused; the
// transport returned sends nothing and answers every request as accepted.
// A live build gets `live` back.
std::unique_ptr<MessageTransport> ForBuild(std::unique_ptr<MessageTransport> live, bool dry);
}  // namespace nerivant::inline v1::exporters::nwp
