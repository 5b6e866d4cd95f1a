/*
 * Double-dispatch interface for span exporter records: each concrete record's Accept calls the one
 * Visit method of its own kind. A visitor therefore handles the five exporter kinds without type
 * tests.
 */
#pragma once

namespace nerivant::inline v1::sdk::configuration
{
// Forward declarations are enough because the visitor takes only pointers.
class NwpHttpSpanExporterConfiguration;
class NwpGrpcSpanExporterConfiguration;
class NwpFileSpanExporterConfiguration;
class ConsoleSpanExporterConfiguration;
class ExtensionSpanExporterConfiguration;

// Receives each kind of span exporter.
class SpanExporterConfigurationVisitor
{
public:
  virtual ~SpanExporterConfigurationVisitor() = default;

  // Each method is pure virtual, so every visitor must handle each kind of exporter.
  virtual void VisitNwpHttp(const NwpHttpSpanExporterConfiguration *model)     = 0;
  virtual void VisitNwpGrpc(const NwpGrpcSpanExporterConfiguration *model)     = 0;
  virtual void VisitNwpFile(const NwpFileSpanExporterConfiguration *model)     = 0;
  virtual void VisitConsole(const ConsoleSpanExporterConfiguration *model)     = 0;
  // An extension record is matched to the builder registered under its name.
  virtual void VisitExtension(const ExtensionSpanExporterConfiguration *model) = 0;
};
}  // namespace nerivant::inline v1::sdk::configuration
