#include "core/setting_checks.h"

#include "core/full_width.h"
#include "core/numbers.h"
#include "core/setting_readings.h"

namespace kelvora {
namespace {

std::string limited(std::string_view text, double lower, double upper, Pattern pattern) {
  return formatNumber(fncValue_Limit(readLenient(text), lower, upper), pattern);
}

double roundedLimited(std::string_view text, double lower, double upper) {
  const double whole = static_cast<double>(roundHalfEvenInt64(readLenient(text)));
  return fncValue_Limit(whole, lower, upper);
}

}  // namespace

std::string maxAmpChecked(std::string_view text) { return limited(text, 0, kMaxAmpLimit, Pattern::Fixed3); }

std::string maxPowerChecked(std::string_view text, double modelMaxPower) {
  return limited(text, 0, modelMaxPower, Pattern::Fixed1);
}

std::string ccSetpointChecked(std::string_view text, std::string_view maxAmpText) {
  return limited(text, 0, readLenient(maxAmpText), Pattern::Fixed3);
}

std::string crSetpointChecked(std::string_view text) { return limited(text, 0, kCrSetpointLimit, Pattern::Fixed2); }

std::string endVoltChecked(std::string_view text) { return limited(text, 0, kEndVoltLimit, Pattern::Fixed3); }

std::string sampleTimeChecked(std::string_view text) { return limited(text, 1, kSampleTimeLimit, Pattern::Digits1); }

std::string comTimeChecked(std::string_view text) { return limited(text, 1, kComTimeLimit, Pattern::Digits1); }

std::string addressChecked(std::string_view text) { return formatShortDecimal(roundedLimited(text, 0, kAddressLimit)); }

std::string comPortChecked(std::string_view text) {
  return formatNumber(roundedLimited(text, 1, kComPortLimit), Pattern::Whole);
}

std::string addressMadeUnique(const PerChannel<std::string>& texts, Channel box) {
  // A full-width "５" is the same address text as the "5" of another box.
  std::string text = plainNumberForms(texts[box]);
  auto takenByAnother = [&] {
    for (Channel other : kChannels)
      if (other != box && texts[other] == text) return true;
    return false;
  };
  // The other boxes block at most three values, so three raises always find a
  // free one; the bound keeps texts no check wrote (a huge negative number that
  // a raise cannot change) from looping for ever.
  for (int raises = 0; raises < kChannelCount - 1 && takenByAnother(); ++raises) {
    text = formatShortDecimal(readLenient(text) + 1);
    if (readLenient(text) >= kAddressLimit) text = formatShortDecimal(0);
  }
  return text;
}

}  // namespace kelvora
