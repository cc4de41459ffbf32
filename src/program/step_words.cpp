/*
 * Looks up the shared words by kind or quantity, falling back to the table's first row for an
 * unlisted value, and builds step names for messages, turning index 2 into number 3.
 */
#include "program/step_words.h"

#include "core/numbers.h"

namespace kelvora {

const KindWord& kindWord(StepKind kind) {
  for (const KindWord& word : kKindWords)
    if (word.kind == kind) return word;
  return kKindWords[0];
}

const QuantityWord& quantityWord(StepQuantity quantity) {
  for (const QuantityWord& word : kQuantityWords)
    if (word.quantity == quantity) return word;
  return kQuantityWords[0];
}

std::string stepName(std::size_t index, const Step& step) {
  std::string name = "ステップ " + formatNumber(static_cast<std::int64_t>(index) + 1, Pattern::Whole);
  if (!step.label.empty()) name += " (" + step.label + ")";
  return name;
}

}  // namespace kelvora
