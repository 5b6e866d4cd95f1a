#include "yaml_writer.h"

#include <yaml.h>

#include <climits>
#include <cmath>
#include <regex>
#include <stdexcept>

namespace nerivant::tools
{
namespace
{
using Json = nlohmann::ordered_json;

// Texts that a YAML 1.1 or 1.2 reader resolves to something other than a
// string when they stand unquoted: null, booleans (1.1 has the yes/no/on/off
// words), integers and floats in every base and spelling either version
// knows, dates, and the merge and value keys. Such strings are written
// double-quoted, so that any reader, not only ours, reads them as text.
bool PlainWouldNotBeText(const std::string &text)
{
  static const std::regex kResolved(
      "~|null|Null|NULL"
      "|y|Y|yes|Yes|YES|n|N|no|No|NO|true|True|TRUE|false|False|FALSE|on|On|ON|off|Off|OFF"
      "|[-+]?(0b[01_]+|0o?[0-7_]+|0x[0-9a-fA-F_]+|[0-9][0-9_]*(:[0-5]?[0-9])*)"
      "|[-+]?([0-9][0-9_]*)?\\.[0-9_.]*([eE][-+]?[0-9]+)?"
      "|[-+]?[0-9][0-9_]*(\\.[0-9_]*)?[eE][-+]?[0-9]+"
      "|[-+]?[0-9][0-9_]*(:[0-5]?[0-9])+\\.[0-9_]*"
      "|[-+]?\\.(inf|Inf|INF)|\\.(nan|NaN|NAN)"
      "|[0-9][0-9][0-9][0-9]-[0-9][0-9]?-[0-9][0-9]?([Tt \\t].*)?"
      "|<<|=",
      std::regex::optimize);
  return std::regex_match(text, kResolved);
}

// A libyaml emitter writing into a string, released on every path out.
class Emitter
{
public:
  Emitter()
  {
    if (yaml_emitter_initialize(&emitter_) == 0)
    {
      throw std::runtime_error("cannot create a YAML emitter");
    }
    yaml_emitter_set_output(&emitter_, &Emitter::Append, &text_);
    yaml_emitter_set_unicode(&emitter_, 1);  // UTF-8 as it is, not \u escapes
    yaml_emitter_set_indent(&emitter_, 2);
    yaml_emitter_set_width(&emitter_, -1);  // never fold a long value
  }
  Emitter(const Emitter &)            = delete;
  Emitter &operator=(const Emitter &) = delete;
  ~Emitter() { yaml_emitter_delete(&emitter_); }

  // `initialized` is the result of the yaml_*_event_initialize call that
  // made `event`; only a scalar's can fail for its content.
  void Emit(int initialized, yaml_event_t &event)
  {
    if (initialized == 0)
    {
      throw std::runtime_error("cannot write YAML: text is not valid UTF-8");
    }
    // The emitter owns the event from here on, even when it fails.
    if (yaml_emitter_emit(&emitter_, &event) == 0)
    {
      throw std::runtime_error(std::string("cannot write YAML: ") + (emitter_.problem != nullptr
                                                                         ? emitter_.problem
                                                                         : "unknown problem"));
    }
  }

  void Scalar(const std::string &text, yaml_scalar_style_t style)
  {
    if (text.size() > static_cast<std::size_t>(INT_MAX))
    {
      throw std::runtime_error("cannot write YAML: value too long");
    }
    yaml_event_t event;
    // Both implicit flags: no tag is ever written, the style alone tells
    // strings from other scalars.
    Emit(yaml_scalar_event_initialize(
             &event, nullptr, nullptr,
             reinterpret_cast<yaml_char_t *>(const_cast<char *>(text.data())),
             static_cast<int>(text.size()), 1, 1, style),
         event);
  }

  // A string: plain or quoted as libyaml sees fit, but never plain when the
  // plain form would read back as something else.
  void String(const std::string &text)
  {
    Scalar(text, text.empty() || PlainWouldNotBeText(text) ? YAML_DOUBLE_QUOTED_SCALAR_STYLE
                                                           : YAML_ANY_SCALAR_STYLE);
  }

  void Value(const Json &value)
  {
    yaml_event_t event;
    switch (value.type())
    {
      case Json::value_t::object:
        Emit(yaml_mapping_start_event_initialize(&event, nullptr, nullptr, 1,
                                                 YAML_BLOCK_MAPPING_STYLE),
             event);
        for (const auto &[key, item] : value.items())
        {
          String(key);
          Value(item);
        }
        Emit(yaml_mapping_end_event_initialize(&event), event);
        break;
      case Json::value_t::array:
        Emit(yaml_sequence_start_event_initialize(&event, nullptr, nullptr, 1,
                                                  YAML_BLOCK_SEQUENCE_STYLE),
             event);
        for (const Json &item : value)
        {
          Value(item);
        }
        Emit(yaml_sequence_end_event_initialize(&event), event);
        break;
      case Json::value_t::string:
        String(value.get_ref<const std::string &>());
        break;
      case Json::value_t::number_float:
        Scalar(FloatText(value.get<double>()), YAML_PLAIN_SCALAR_STYLE);
        break;
      case Json::value_t::null:
        Scalar("", YAML_PLAIN_SCALAR_STYLE);
        break;
      case Json::value_t::boolean:
      case Json::value_t::number_integer:
      case Json::value_t::number_unsigned:
        Scalar(value.dump(), YAML_PLAIN_SCALAR_STYLE);
        break;
      default:
        throw std::runtime_error("cannot write YAML: binary value");
    }
  }

  std::string Document(const Json &value)
  {
    yaml_event_t event;
    Emit(yaml_stream_start_event_initialize(&event, YAML_UTF8_ENCODING), event);
    Emit(yaml_document_start_event_initialize(&event, nullptr, nullptr, nullptr, 1), event);
    Value(value);
    Emit(yaml_document_end_event_initialize(&event, 1), event);
    Emit(yaml_stream_end_event_initialize(&event), event);
    return std::move(text_);
  }

private:
  // nlohmann writes the shortest text that reads back as the same double
  // and keeps a ".0" on whole numbers, so the value stays a float; JSON has
  // no spelling for infinities and NaN, YAML has.
  static std::string FloatText(double number)
  {
    if (std::isnan(number))
    {
      return ".nan";
    }
    if (std::isinf(number))
    {
      return number > 0 ? ".inf" : "-.inf";
    }
    return Json(number).dump();
  }

  static int Append(void *data, unsigned char *buffer, std::size_t size)
  {
    static_cast<std::string *>(data)->append(reinterpret_cast<const char *>(buffer), size);
    return 1;
  }

  yaml_emitter_t emitter_;
  std::string text_;
};
}  // namespace

std::string JsonToYaml(const nlohmann::ordered_json &value)
{
  return Emitter().Document(value);
}
}  // namespace nerivant::tools
