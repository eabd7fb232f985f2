/*
 * Converts "Name=value" texts into typed parameters and hands them to an algorithm. The values
 * that the algorithm already holds serve as the list of known names and as models for the types.
 * ParseLike throws just the wording of what was expected, and ApplySettings builds the full
 * message around it. The changes are put in one call at the end, so a bad setting leaves the
 * algorithm as it was.
 */
#include "settings.h"

#include <charconv>

#include "bad_input.h"
#include "host/services/named_value_set.h"

namespace tevrin::example {
namespace {

// The whole text must be used up: "12x", "3.5" for a whole number and an empty text all fail, as
// does a leading plus sign.
template <class Number>
Variant ParseNumber(std::string_view text, const char* expected) {
  Number number{};
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  if (error != std::errc() || end != text.data() + text.size()) throw BadInput(expected);
  return Variant(number);
}

// A 16-bit value is a boolean too.
bool IsBoolean(const Variant& value) { return value.vt == VT_BOOL || value.vt == VT_I2; }

// The result keeps the model's type, so a 16-bit flag stays 16-bit. A type not handled here takes
// the text as it is.
Variant ParseLike(const Variant& model, std::string_view text) {
  if (model.vt == VT_I4) return ParseNumber<int32_t>(text, "a whole number");
  if (model.vt == VT_R8) return ParseNumber<double>(text, "a number");
  if (!IsBoolean(model)) return Variant(Widen(text));
  if (text != "true" && text != "false") throw BadInput("true or false");
  return model.vt == VT_BOOL ? Variant(text == "true") : Variant(ToVariantBool(text == "true"));
}

std::string ListParameters(const host::NamedValues& defaults) {
  std::string list;
  for (const auto& [name, value] : defaults) {
    const String text = IsBoolean(value) ? String(value.boolVal ? u"true" : u"false") : value.ToText().value_or(u"");
    list += "\n  \"" + Narrow(name) + '=' + Narrow(text) + '"';
  }
  return list.empty() ? "This algorithm has no parameters." : "The parameters, with their defaults, are:" + list;
}

}  // namespace

void ApplySettings(ITevrinAlgorithm& algorithm, std::span<const std::string_view> settings) {
  const auto held = Query<host::INamedValues>(Fetch(&algorithm, &ITevrinAlgorithm::GetParameterSet));
  // Without a readable parameter set there are no known names, so any setting is refused as
  // unknown.
  const host::NamedValues defaults = held ? held->Values() : host::NamedValues();
  const auto changes = MakeObject<host::NamedValueSet>();
  for (const std::string_view setting : settings) {
    // Splits at the first equals sign, so a value may contain more of them. Without one, the whole
    // text is looked up as a name first, and only a known name gets the hint about the missing
    // value.
    const size_t equals = setting.find('=');
    const std::string name(setting.substr(0, equals));
    const Variant* model = defaults.Find(Widen(name));
    if (!model) throw BadInput("unknown parameter \"" + name + "\". " + ListParameters(defaults));
    if (equals == std::string_view::npos) throw BadInput("no value for \"" + name + "\"; write \"" + name + "=value\"");
    const std::string text(setting.substr(equals + 1));
    try {
      changes->values.Set(Widen(name), ParseLike(*model, text));
    } catch (const BadInput& expected) {
      throw BadInput("bad value \"" + text + "\" for \"" + name + "\", which takes " + expected.what());
    }
  }
  if (Failed(algorithm.PutParameterSet(changes.Get()))) throw BadInput("the algorithm refuses these values");
}

}  // namespace tevrin::example
