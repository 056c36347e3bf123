/*
 * Bounds the memory of an op list in two ways: an estimate made from the ops before they run, and
 * a running total taken while they run. opListMemoryRefusal multiplies the document's distinct
 * images by each requested canvas size and words the refusal. HeldPixels compares the buffers in
 * use at one look with those at the look before, so its caller has to look again as the list
 * proceeds.
 */
#include "editor/mcp/op_list_memory.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "editor/core/model/held_images.h"

namespace dad {
namespace {

// The images a resize of the document's canvas remakes: one per buffer, linked cels
// sharing theirs.
std::size_t imageCount(const Document& doc) {
  // Keyed by buffer address, so three linked cels on one buffer count as 1; cels without pixels
  // count as nothing.
  std::unordered_set<const Pixels*> buffers;
  for (const auto& [key, cel] : doc.cels)
    if (cel && cel->pixels) buffers.insert(cel->pixels.get());
  return buffers.size();
}

}  // namespace

// Rounds up, so an amount just over a limit never reads the same as the limit: 1 GiB gives "1024
// MB", one byte more gives "1025 MB", and 0 stays "0 MB".
std::string megabytes(std::size_t bytes) { return std::to_string((bytes + (1u << 20) - 1) >> 20) + " MB"; }

// Sums one byte per pixel over the resizeCanvas ops. With 10 images, a resize to 10000 x 11000
// needs 1,100,000,000 bytes, over the default limit of 1,073,741,824, so the list is refused as
// about 1050 MB. A need exactly at the limit passes.
std::optional<std::string> opListMemoryRefusal(const Document& doc, const std::vector<OpJson>& ops,
                                               std::size_t limit) {
  const std::size_t images = imageCount(doc);
  std::size_t need = 0;
  for (const OpJson& op : ops) {
    // The object check comes first because a lookup by key only works on objects; other values
    // take the end iterator and are skipped.
    const auto name = op.is_object() ? op.find("op") : op.end();
    if (name == op.end() || !name->is_string() || *name != "resizeCanvas") continue;
    // A side that is missing, not a number, NaN, zero or negative counts as 0, so that op adds
    // nothing here. The negated comparison is what catches NaN. The cap at 1e6 comes before the
    // cast, since casting a double too large for size_t is undefined; it also keeps the product
    // within 64 bits.
    const auto side = [&](const char* key) -> std::size_t {
      const auto it = op.find(key);
      if (it == op.end() || !it->is_number() || !(it->get<double>() > 0)) return 0;
      return static_cast<std::size_t>(std::min(it->get<double>(), 1e6));
    };
    // Every cel gets a new image of the new size; the old one stays for undo.
    need += images * side("width") * side("height");
    // Checked after each op, so the sum is still within the limit whenever the next product is
    // added.
    if (need > limit)
      return "op list refused: its resizeCanvas ops would make about " + megabytes(need) +
             " of new images for the document's " + std::to_string(images) + " cel images, over the " + megabytes(limit) +
             " one call may hold; nothing changed (send fewer or smaller resizes per call)";
  }
  return std::nullopt;
}

// The buffers present at the start are the baseline; without them the first look could not tell
// what the ops replaced.
HeldPixels::HeldPixels(const Document& doc) {
  forEachCelImage(doc, [&](const PixelsPtr& p) { inUse_.insert(p); });
}

// The total only grows. From {A, B} to {B, C} it gains A's capacity, and from there to {C} it
// gains B's. A buffer made and replaced between two looks is in neither set, so look after each op
// to count it.
std::size_t HeldPixels::look(const Document& doc) {
  std::unordered_set<PixelsPtr> now;
  forEachCelImage(doc, [&](const PixelsPtr& p) { now.insert(p); });
  // Sizes are read through the pointers kept from the last look, as the document no longer leads
  // to these buffers. The old set must therefore be walked before it is replaced below.
  for (const PixelsPtr& p : inUse_)
    if (!now.contains(p)) held_ += p->capacity();
  inUse_ = std::move(now);
  return held_;
}

}  // namespace dad
