/*
 * Double-dispatch interface for span processor records; each concrete record's Accept calls the
 * Visit method of its own kind.
 */
#pragma once

namespace nerivant::inline v1::sdk::configuration
{
class BatchSpanProcessorConfiguration;
class SimpleSpanProcessorConfiguration;
class ExtensionSpanProcessorConfiguration;

// Receives each kind of span processor.
class SpanProcessorConfigurationVisitor
{
public:
  virtual ~SpanProcessorConfigurationVisitor() = default;

  // All three are pure virtual, so a new processor kind requires a change to every visitor.
  virtual void VisitBatch(const BatchSpanProcessorConfiguration *model)         = 0;
  virtual void VisitSimple(const SimpleSpanProcessorConfiguration *model)       = 0;
  virtual void VisitExtension(const ExtensionSpanProcessorConfiguration *model) = 0;
};
}  // namespace nerivant::inline v1::sdk::configuration
