#pragma once
#include <string>
#include <string_view>

namespace kelvora {

// A Japanese input method left in full-width (全角) mode types a number as
// "１１．５". This gives the text with the full-width forms of what a number is
// written with (digits, "+", "-", ".", "e", "E", ":") and the ideographic
// space turned into their ASCII forms, as Unicode compatibility normalisation
// (NFKC) turns them; every other character, and every byte of text that is no
// such form, stays as it is, so ASCII text comes back unchanged. Nothing else is
// normalised: "①" or "²" are no digits here.
std::string plainNumberForms(std::string_view text);

}  // namespace kelvora
