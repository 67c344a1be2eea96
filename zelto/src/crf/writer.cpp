// Writing a CRFsuite CRF1d model in CRFsuite's own layout: header, feature
// chunk, label and attribute databases, padding to four bytes, then the label
// and attribute feature references.
#include <algorithm>
#include <string>

#include "crf/bytes.hpp"
#include "vnk/error.hpp"
#include "zelto/crf.hpp"

namespace zelto::crf {
namespace {

using bytes::put_u32;
using bytes::set_u32;
using Out = std::vector<std::uint8_t>;

// Offsets and sizes in the format are 32-bit, so a larger value panics instead of being cut off.
std::uint32_t offset32(std::size_t offset) {
  if (offset > UINT32_MAX) throw vnk::Panic("CRFsuite model larger than 4 GiB");
  return static_cast<std::uint32_t>(offset);
}

void put_tag(Out& out, std::string_view tag) { out.insert(out.end(), tag.begin(), tag.end()); }

// A constant quark database of names by id: records, 256 hash tables of twice
// as many slots as keys, then the id-to-record array.
void put_cqdb(Out& out, const std::vector<std::string>& names) {
  // Offsets inside the database count from here, not from the start of the file.
  const std::size_t start = out.size();
  // Header and table directory are reserved as zeros and filled in with set_u32 once the offsets
  // are known. Tables without keys keep slot count 0, which readers skip.
  out.resize(start + 24 + 256 * 8, 0);
  struct Entry {
    std::uint32_t hash, record;
  };
  std::vector<std::vector<Entry>> tables(256);
  std::vector<std::uint32_t> records;
  for (std::size_t id = 0; id < names.size(); ++id) {
    const std::string& name = names[id];
    // The first record lies at 24 + 256 * 8 = 2072, so no record has offset 0 and 0 is free to
    // mark an empty slot.
    const std::uint32_t record = offset32(out.size() - start);
    put_u32(out, static_cast<std::uint32_t>(id));
    put_u32(out, static_cast<std::uint32_t>(name.size() + 1));
    out.insert(out.end(), name.begin(), name.end());
    out.push_back(0);
    const std::uint32_t hash = bytes::hash_padded(name, name.size() + 1, 0);
    tables[hash % 256].push_back({hash, record});
    records.push_back(record);
  }
  for (std::size_t t = 0; t < 256; ++t) {
    if (tables[t].empty()) continue;
    // Three keys get 6 slots. At least half of a table stays empty, so the insertion loop below
    // finds a free slot and a lookup for an absent name meets an empty one.
    const std::size_t slots = tables[t].size() * 2;
    std::vector<Entry> table(slots, Entry{0, 0});
    for (const Entry& e : tables[t]) {
      // The first slot and the step of one must match Model::attribute_id, or stored names would
      // not be found.
      std::size_t k = (e.hash >> 8) % slots;
      while (table[k].record != 0) k = (k + 1) % slots;
      table[k] = e;
    }
    set_u32(out, start + 24 + t * 8, offset32(out.size() - start));
    set_u32(out, start + 24 + t * 8 + 4, static_cast<std::uint32_t>(slots));
    for (const Entry& e : table) {
      put_u32(out, e.hash);
      put_u32(out, e.record);
    }
  }
  const std::uint32_t array = offset32(out.size() - start);
  // Records were collected in id order, so entry l of the array leads to the name with id l, as
  // read_labels expects.
  for (std::uint32_t r : records) put_u32(out, r);
  std::copy_n("CQDB", 4, out.begin() + static_cast<std::ptrdiff_t>(start));
  set_u32(out, start + 4, offset32(out.size() - start));
  set_u32(out, start + 8, 0);
  set_u32(out, start + 12, 0x62445371);
  set_u32(out, start + 16, static_cast<std::uint32_t>(names.size()));
  set_u32(out, start + 20, array);
}

// A feature-reference chunk: entries offsets (the last `unused` are 0), then
// one list of feature ids per used entry.
void put_refs(Out& out, std::string_view tag, const std::vector<std::vector<std::uint32_t>>& lists,
              std::size_t unused) {
  // Kept only to patch the chunk's size, whereas the list offsets below count from the start of
  // the whole output.
  const std::size_t start = out.size();
  put_tag(out, tag);
  put_u32(out, 0);
  put_u32(out, static_cast<std::uint32_t>(lists.size() + unused));
  const std::size_t offsets = out.size();
  out.resize(out.size() + (lists.size() + unused) * 4, 0);
  for (std::size_t e = 0; e < lists.size(); ++e) {
    // A list without features still gets an offset and a count of 0; only the unused entries keep
    // offset 0.
    set_u32(out, offsets + e * 4, offset32(out.size()));
    put_u32(out, static_cast<std::uint32_t>(lists[e].size()));
    for (std::uint32_t fid : lists[e]) put_u32(out, fid);
  }
  set_u32(out, start + 4, offset32(out.size() - start));
}

}  // namespace

// Feature ids are positions in the feature chunk: states first, then transitions. With 3 states
// and 2 transitions the ids are 0 to 2 and 3 to 4. The grouping loops and the writing loops must
// go through the features in this same order, or the references would name the wrong ones.
std::vector<std::uint8_t> write_model(const ModelContents& contents) {
  const std::size_t L = contents.labels.size(), A = contents.attributes.size();
  std::vector<std::vector<std::uint32_t>> by_attribute(A), by_label(L);
  std::uint32_t fid = 0;
  for (const auto& f : contents.states) {
    // Indices are checked before they are used to group the ids; a bad one panics before any
    // output is built.
    if (f.attribute >= A || f.label >= L) throw vnk::Panic("state feature out of range");
    by_attribute[f.attribute].push_back(fid++);
  }
  for (const auto& f : contents.transitions) {
    if (f.from >= L || f.to >= L) throw vnk::Panic("transition feature out of range");
    by_label[f.from].push_back(fid++);
  }

  // Space for the header, which is filled in last because it holds the offsets of the chunks that
  // follow.
  Out out(48, 0);
  const std::size_t features = out.size();
  put_tag(out, "FEAT");
  put_u32(out, static_cast<std::uint32_t>(12 + 20 * (contents.states.size() + contents.transitions.size())));
  put_u32(out, fid);
  for (const auto& f : contents.states) {
    put_u32(out, 0);
    put_u32(out, f.attribute);
    put_u32(out, f.label);
    bytes::put_f64(out, f.weight);
  }
  for (const auto& f : contents.transitions) {
    put_u32(out, 1);
    put_u32(out, f.from);
    put_u32(out, f.to);
    bytes::put_f64(out, f.weight);
  }
  const std::size_t labels = out.size();
  put_cqdb(out, contents.labels);
  const std::size_t attrs = out.size();
  put_cqdb(out, contents.attributes);
  while (out.size() % 4 != 0) out.push_back(0);
  const std::size_t labelrefs = out.size();
  // Transitions are grouped by the label they leave. The two extra entries stay 0, and the reader
  // here stops after L entries.
  put_refs(out, "LFRF", by_label, 2);
  const std::size_t attrrefs = out.size();
  put_refs(out, "AFRF", by_attribute, 0);

  std::copy_n("lCRF", 4, out.begin());
  // The total length, which the reader uses to detect truncation and to ignore trailing bytes.
  set_u32(out, 4, offset32(out.size()));
  std::copy_n("FOMC", 4, out.begin() + 8);
  set_u32(out, 12, 100);
  set_u32(out, 16, 0);  // CRFsuite leaves the feature count unset
  set_u32(out, 20, static_cast<std::uint32_t>(L));
  set_u32(out, 24, static_cast<std::uint32_t>(A));
  set_u32(out, 28, offset32(features));
  set_u32(out, 32, offset32(labels));
  set_u32(out, 36, offset32(attrs));
  set_u32(out, 40, offset32(labelrefs));
  set_u32(out, 44, offset32(attrrefs));
  return out;
}

}  // namespace zelto::crf
