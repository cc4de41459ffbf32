#include "files/settings_values.h"

#include <limits>

#include "core/numbers.h"

namespace kelvora {

namespace {

template <typename... Fns>
struct Overloaded : Fns... {
  using Fns::operator()...;
};
template <typename... Fns>
Overloaded(Fns...) -> Overloaded<Fns...>;

constexpr std::string_view kTrueText = "#TRUE#";
constexpr std::string_view kFalseText = "#FALSE#";

template <typename Member>
void addPerChannel(std::vector<SettingsValue>& values, State& state, Member ChannelSetting::*member) {
  for (ChannelSetting& channel : state.Setting) values.emplace_back(&(channel.*member));
}

std::string wholeText(std::int64_t value) { return formatNumber(value, Pattern::Whole); }

template <typename Int>
bool storeWhole(double number, Int& field) {
  const std::int64_t whole = roundHalfEvenInt64(number);
  if (whole < std::numeric_limits<Int>::min() || whole > std::numeric_limits<Int>::max()) return false;
  field = static_cast<Int>(whole);
  return true;
}

std::string_view trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

}  // namespace

std::vector<SettingsValue> settingsValues(State& state) {
  std::vector<SettingsValue> values;
  values.reserve(kSettingsValueCount);
  addPerChannel(values, state, &ChannelSetting::UseModel);
  addPerChannel(values, state, &ChannelSetting::MaxAmp);
  addPerChannel(values, state, &ChannelSetting::MaxPower);
  addPerChannel(values, state, &ChannelSetting::ControlPC);
  addPerChannel(values, state, &ChannelSetting::TestMode);
  addPerChannel(values, state, &ChannelSetting::TestData);
  addPerChannel(values, state, &ChannelSetting::EndVolt);
  values.emplace_back(&state.Comm.ComPort);
  values.emplace_back(&state.Comm.BaudIndex);
  addPerChannel(values, state, &ChannelSetting::Address);
  values.emplace_back(&state.Comm.SampleTime);
  values.emplace_back(&state.Comm.ComTime);
  addPerChannel(values, state, &ChannelSetting::UseCom);
  addPerChannel(values, state, &ChannelSetting::Sync);
  return values;
}

std::string settingsValueText(const SettingsValue& value) {
  return std::visit(Overloaded{[](const std::int16_t* v) { return wholeText(*v); },
                               [](const std::int32_t* v) { return wholeText(*v); },
                               [](const double* v) { return formatShortDecimal(*v); },
                               [](const Flag* f) {
                                 if (isTrue(*f)) return std::string(kTrueText);
                                 if (isFalse(*f)) return std::string(kFalseText);
                                 return wholeText(f->stored());
                               }},
                    value);
}

bool readSettingsValue(std::string_view text, const SettingsValue& into) {
  text = trimmed(text);
  double number = 0;
  if (text == kTrueText) {
    number = kTrue.stored();
  } else if (text == kFalseText) {
    number = kFalse.stored();
  } else if (!parseDecimal(text, number)) {
    return false;
  }
  return std::visit(Overloaded{[&](std::int16_t* v) { return storeWhole(number, *v); },
                               [&](std::int32_t* v) { return storeWhole(number, *v); },
                               [&](double* v) {
                                 *v = number;
                                 return true;
                               },
                               [&](Flag* f) {
                                 std::int16_t stored = 0;
                                 if (!storeWhole(number, stored)) return false;
                                 *f = Flag{stored};
                                 return true;
                               }},
                    into);
}

}  // namespace kelvora
