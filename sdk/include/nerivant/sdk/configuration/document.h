#pragma once

#include <memory>

#include "nerivant/sdk/configuration/document_node.h"

namespace nerivant::inline v1::sdk::configuration
{
// A parsed configuration text. Immutable once made; every node handed out
// points into it and must not outlive it.
class Document
{
public:
  Document()                            = default;
  Document(const Document &)            = delete;
  Document &operator=(const Document &) = delete;
  virtual ~Document()                   = default;

  virtual std::unique_ptr<DocumentNode> GetRootNode() = 0;
};
}  // namespace nerivant::inline v1::sdk::configuration
