// Reading a CRFsuite CRF1d model: the header, the feature chunk, the label and
// attribute databases (CQDB) and the two feature-reference chunks. Every
// offset is checked against the file before anything is read through it.
#include <cmath>
#include <utility>

#include "crf/bytes.hpp"
#include "zelto/crf.hpp"

namespace zelto::crf {

using bytes::u32;

namespace {

constexpr std::uint64_t kHeaderSize = 48;
constexpr std::uint64_t kChunkHeader = 12;
// Three four-byte integers and an eight-byte double: 3 * 4 + 8.
constexpr std::uint64_t kFeatureSize = 20;
constexpr std::uint64_t kCqdbHeader = 24;
// Each table has an eight-byte directory entry, its offset and its slot count, so the smallest
// database is 24 + 256 * 8 = 2072 bytes.
constexpr std::uint64_t kCqdbTables = 256;
constexpr std::uint32_t kCqdbByteOrder = 0x62445371;
constexpr std::uint32_t kStateFeature = 0;
constexpr std::uint32_t kTransitionFeature = 1;
// The tagger keeps a labels x labels table of transitions; a model with more
// labels than this is taken for a damaged one rather than tried.
constexpr std::uint32_t kMaxLabels = 4096;

// The meaning of src depends on type: an attribute id for a state feature, the label moved from
// for a transition. dst is a label id in both cases.
struct Feature {
  std::uint32_t type, src, dst;
  double weight;
};

CrfError damaged(std::string detail) { return {CrfError::Kind::Damaged, std::move(detail)}; }

std::string at(std::uint64_t offset) { return " at offset " + std::to_string(offset); }

}  // namespace

// Reads one file; the members are the file and what has been read of it.
class Reader {
 public:
  // The span must view the same buffer that is later handed to read(), which parses through file_
  // and then gives the buffer to the model.
  explicit Reader(std::span<const std::uint8_t> file) : file_(file) {}

  vnk::Expected<Model, CrfError> read(std::vector<std::uint8_t> bytes);

 private:
  // Comparing with the remaining length avoids the overflow that offset + size could have. In a
  // 100-byte file, offset 96 with size 8 fails because only 4 bytes remain.
  bool fits(std::uint64_t offset, std::uint64_t size) const {
    return offset <= file_.size() && size <= file_.size() - offset;
  }
  // Does no bounds check of its own, so a fits() test or an equivalent one has to cover the four
  // bytes first.
  std::uint32_t u32_at(std::uint64_t offset) const { return u32(file_.data() + offset); }
  // Compares exactly four bytes, which the caller has to know are there; a tag of another length
  // never matches.
  bool tag_at(std::uint64_t offset, std::string_view tag) const {
    return std::string_view(reinterpret_cast<const char*>(file_.data() + offset), 4) == tag;
  }

  std::optional<CrfError> read_features(std::uint64_t offset);
  vnk::Expected<Model::Cqdb, CrfError> read_cqdb(std::uint64_t offset, std::string_view what,
                                                 std::uint32_t id_limit);
  vnk::Expected<std::string, CrfError> cqdb_record(const Model::Cqdb& db, std::uint64_t record,
                                                   std::string_view what, std::uint32_t id_limit,
                                                   std::uint32_t* id) const;
  std::optional<CrfError> read_labels(std::uint64_t offset, Model& model);
  // The feature lists of a reference chunk, entry by entry (entries 0 to count-1).
  template <class Fn>
  std::optional<CrfError> read_refs(std::uint64_t offset, std::string_view tag, std::size_t count, Fn&& fn);

  std::span<const std::uint8_t> file_;
  // In file order, so that the index is the feature id which the reference chunks use.
  std::vector<Feature> features_;
  std::uint32_t num_labels_ = 0;
  std::uint32_t num_attrs_ = 0;
};

// The span is taken before the vector is moved. Moving a vector hands over its heap buffer, so the
// span still points at the live bytes while the reader works.
vnk::Expected<Model, CrfError> Model::parse(std::vector<std::uint8_t> bytes) {
  const std::span<const std::uint8_t> file(bytes);
  return Reader(file).read(std::move(bytes));
}

// The order of the steps matters: the label and attribute counts limit the ids in the feature
// chunk, and the features must be loaded before the reference chunks can look them up. The model
// takes the bytes last.
vnk::Expected<Model, CrfError> Reader::read(std::vector<std::uint8_t> bytes) {
  if (file_.size() < 4 || !tag_at(0, "lCRF")) return vnk::fail(CrfError{CrfError::Kind::NotAModel, ""});
  if (!fits(0, kHeaderSize)) return vnk::fail(damaged("the file is truncated inside its header"));
  if (!tag_at(8, "FOMC")) return vnk::fail(CrfError{CrfError::Kind::NotAModel, "not a first-order CRF (FOMC)"});
  const std::uint32_t size = u32_at(4);
  if (size > file_.size()) {
    return vnk::fail(damaged("the file is truncated: " + std::to_string(file_.size()) + " of " +
                             std::to_string(size) + " bytes"));
  }
  // From here on fits() measures against the size the header declares, so no later offset can lead
  // into trailing bytes.
  file_ = file_.first(size);  // bytes after the model are not part of it
  if (const std::uint32_t version = u32_at(12); version != 100) {
    return vnk::fail(damaged("unknown format version " + std::to_string(version)));
  }
  num_labels_ = u32_at(20);
  num_attrs_ = u32_at(24);
  if (num_labels_ == 0) return vnk::fail(CrfError{CrfError::Kind::NoLabels, ""});
  if (num_labels_ > kMaxLabels) {
    return vnk::fail(damaged(std::to_string(num_labels_) + " labels, more than the " +
                             std::to_string(kMaxLabels) + " a model may have"));
  }
  // Each attribute has a four-byte entry in the attribute references.
  if (num_attrs_ > file_.size() / 4) {
    return vnk::fail(damaged(std::to_string(num_attrs_) + " attributes cannot fit in the file"));
  }

  Model model;
  if (auto e = read_features(u32_at(28))) return vnk::fail(*e);
  if (auto e = read_labels(u32_at(32), model)) return vnk::fail(*e);
  auto attrs = read_cqdb(u32_at(36), "attribute", num_attrs_);
  if (!attrs) return vnk::fail(attrs.error());
  model.attrs_ = *attrs;

  const std::size_t L = num_labels_;
  // Row by source label, column by target label; pairs without a feature keep weight 0. With 3
  // labels, the transition from 2 to 1 is cell 2 * 3 + 1 = 7.
  model.trans_.assign(L * L, 0.0);
  // Returning false makes read_refs report damage. A feature listed under a label other than its
  // own source is rejected here; f.dst was already limited by read_features, so the index stays
  // inside the table.
  auto transitions = read_refs(u32_at(40), "LFRF", L, [&](std::uint32_t from, const Feature& f) {
    if (f.type != kTransitionFeature || f.src != from) return false;
    model.trans_[from * L + f.dst] = f.weight;  // the last one of a pair counts
    return true;
  });
  if (transitions) return vnk::fail(*transitions);

  // The features of attribute a are state_[state_begin_[a]] up to, but not including,
  // state_[state_begin_[a + 1]]. read_refs visits the attributes in ascending order, which keeps
  // each one's features together.
  model.state_begin_.assign(std::size_t{num_attrs_} + 1, 0);
  auto states = read_refs(u32_at(44), "AFRF", num_attrs_, [&](std::uint32_t attr, const Feature& f) {
    if (f.type != kStateFeature || f.src != attr) return false;
    model.state_.push_back({f.dst, f.weight});
    model.state_begin_[attr + 1] = model.state_.size();
    return true;
  });
  if (states) return vnk::fail(*states);
  // An attribute without features left its end at 0; carrying the previous end forward makes its
  // range empty. With 2, 0 and 1 features the array goes from 0, 2, 0, 3 to 0, 2, 2, 3.
  for (std::size_t a = 1; a < model.state_begin_.size(); ++a) {
    model.state_begin_[a] = std::max(model.state_begin_[a], model.state_begin_[a - 1]);
  }
  model.num_features_ = features_.size();
  // attribute_id() looks names up directly in these bytes, so the model has to own them; attrs_
  // holds offsets rather than pointers and is unaffected by the move.
  model.bytes_ = std::move(bytes);
  return model;
}

std::optional<CrfError> Reader::read_features(std::uint64_t offset) {
  if (!fits(offset, kChunkHeader) || !tag_at(offset, "FEAT")) {
    return damaged("no feature chunk" + at(offset));
  }
  // Held in 64 bits so that count * kFeatureSize cannot wrap for any 32-bit count.
  const std::uint64_t count = u32_at(offset + 8);
  if (!fits(offset + kChunkHeader, count * kFeatureSize)) {
    return damaged("the feature chunk (" + std::to_string(count) + " features) runs past the end of the file");
  }
  // Reserved only after the size check, so a damaged count cannot ask for more memory than the
  // file's length justifies.
  features_.reserve(count);
  for (std::uint64_t i = 0; i < count; ++i) {
    const std::uint8_t* p = file_.data() + offset + kChunkHeader + i * kFeatureSize;
    const Feature f{u32(p), u32(p + 4), u32(p + 8), bytes::f64(p + 12)};
    const std::uint32_t src_limit = f.type == kStateFeature ? num_attrs_ : num_labels_;
    if (f.type != kStateFeature && f.type != kTransitionFeature) {
      return damaged("feature " + std::to_string(i) + " has unknown type " + std::to_string(f.type));
    }
    if (f.src >= src_limit || f.dst >= num_labels_) {
      return damaged("feature " + std::to_string(i) + " refers to a label or attribute out of range");
    }
    features_.push_back(f);
  }
  return std::nullopt;
}

// Walks every slot of every hash table and checks the record behind it, so that attribute_id() can
// later probe without bounds checks. The start it stores counts from the beginning of the file,
// the table offsets from the beginning of the database.
vnk::Expected<Model::Cqdb, CrfError> Reader::read_cqdb(std::uint64_t offset, std::string_view what,
                                                       std::uint32_t id_limit) {
  const std::string name = std::string(what) + " database";
  if (!fits(offset, kCqdbHeader + kCqdbTables * 8) || !tag_at(offset, "CQDB")) {
    return vnk::fail(damaged("no " + name + at(offset)));
  }
  Model::Cqdb db;
  db.start = offset;
  db.size = u32_at(offset + 4);
  if (db.size < kCqdbHeader + kCqdbTables * 8 || !fits(offset, db.size)) {
    return vnk::fail(damaged("the " + name + " runs past the end of the file"));
  }
  if (u32_at(offset + 12) != kCqdbByteOrder) return vnk::fail(damaged("the " + name + " has a wrong byte-order mark"));
  for (std::uint64_t t = 0; t < kCqdbTables; ++t) {
    const std::uint32_t table = u32_at(offset + kCqdbHeader + t * 8);
    const std::uint32_t slots = u32_at(offset + kCqdbHeader + t * 8 + 4);
    if (slots == 0) continue;
    // The first test keeps the subtraction in the second from wrapping below zero.
    if (table > db.size || std::uint64_t{slots} * 8 > db.size - table) {
      return vnk::fail(damaged("a hash table of the " + name + " lies outside it"));
    }
    db.table_offset[t] = table;
    db.table_slots[t] = slots;
    for (std::uint64_t s = 0; s < slots; ++s) {
      const std::uint32_t record = u32_at(offset + table + s * 8 + 4);
      // Offset 0 is the database's own header, so it can serve as the mark of an empty slot.
      if (record == 0) continue;
      std::uint32_t id = 0;
      // The key itself is dropped; the call is made for its checks.
      auto key = cqdb_record(db, record, what, id_limit, &id);
      if (!key) return vnk::fail(key.error());
    }
  }
  return db;
}

// A record is a four-byte id, a four-byte key size that counts the NUL, and the key. The name "NN"
// has key size 3 and takes 11 bytes. The id is stored before the key is checked, so use it only on
// success.
vnk::Expected<std::string, CrfError> Reader::cqdb_record(const Model::Cqdb& db, std::uint64_t record,
                                                         std::string_view what, std::uint32_t id_limit,
                                                         std::uint32_t* id) const {
  const std::string name = std::string(what) + " database";
  if (record > db.size || db.size - record < 8) {
    return vnk::fail(damaged("a record of the " + name + " lies outside it"));
  }
  *id = u32_at(db.start + record);
  const std::uint32_t key_size = u32_at(db.start + record + 4);
  if (key_size == 0 || key_size > db.size - record - 8) {
    return vnk::fail(damaged("a key of the " + name + " runs past its end"));
  }
  const std::uint8_t* key = file_.data() + db.start + record + 8;
  // Besides checking the format, this bounds the string built below, which stops at the first NUL.
  // The size was found to be non-zero above, so key_size - 1 is a valid index.
  if (key[key_size - 1] != 0) return vnk::fail(damaged("a key of the " + name + " lacks its NUL"));
  if (*id >= id_limit) {
    return vnk::fail(damaged("the " + name + " holds " + std::string(what) + " id " + std::to_string(*id) +
                             " of " + std::to_string(id_limit)));
  }
  return std::string(reinterpret_cast<const char*>(key));
}

// Goes through the id-to-record array instead of the hash tables, so names arrive in id order and
// labels_[l] is the name of label l.
std::optional<CrfError> Reader::read_labels(std::uint64_t offset, Model& model) {
  auto db = read_cqdb(offset, "label", num_labels_);
  if (!db) return db.error();
  const std::uint32_t names = u32_at(offset + 16);
  const std::uint32_t array = u32_at(offset + 20);
  if (array == 0 || names < num_labels_ || array > db->size || std::uint64_t{names} * 4 > db->size - array) {
    return damaged("the label database does not name every label");
  }
  for (std::uint32_t l = 0; l < num_labels_; ++l) {
    const std::uint32_t record = u32_at(offset + array + std::uint64_t{l} * 4);
    if (record == 0) return damaged("label " + std::to_string(l) + " has no name");
    std::uint32_t id = 0;
    auto name = cqdb_record(*db, record, "label", num_labels_, &id);
    if (!name) return name.error();
    // The record must carry the id it was reached by, otherwise two array entries could share one
    // name.
    if (id != l) return damaged("label " + std::to_string(l) + " has no name");
    model.labels_.push_back(std::move(name).value());
  }
  return std::nullopt;
}

// Calls fn(entry, feature) for each listed feature, in entry order, and stops at the first one fn
// refuses. The chunk may have more entries than count; the surplus is not read. List offsets count
// from the start of the file, not of the chunk.
template <class Fn>
std::optional<CrfError> Reader::read_refs(std::uint64_t offset, std::string_view tag, std::size_t count, Fn&& fn) {
  const std::string chunk(tag);
  if (!fits(offset, kChunkHeader) || !tag_at(offset, tag)) return damaged("no " + chunk + " chunk" + at(offset));
  const std::uint32_t entries = u32_at(offset + 8);
  if (entries < count || !fits(offset + kChunkHeader, std::uint64_t{entries} * 4)) {
    return damaged("the " + chunk + " chunk is short of entries");
  }
  for (std::uint32_t e = 0; e < count; ++e) {
    const std::uint32_t list = u32_at(offset + kChunkHeader + std::uint64_t{e} * 4);
    if (list == 0) continue;  // an entry without features
    // The first test must pass before the list's length is read. It also bounds list by the file
    // size, so list + 4 cannot wrap in 32 bits.
    if (!fits(list, 4) || !fits(list + 4, std::uint64_t{u32_at(list)} * 4)) {
      return damaged("a feature list of the " + chunk + " chunk runs past the end of the file");
    }
    const std::uint32_t n = u32_at(list);
    for (std::uint32_t k = 0; k < n; ++k) {
      const std::uint32_t fid = u32_at(list + 4 + std::uint64_t{k} * 4);
      if (fid >= features_.size() || !fn(e, features_[fid])) {
        return damaged("entry " + std::to_string(e) + " of the " + chunk + " chunk lists a wrong feature");
      }
    }
  }
  return std::nullopt;
}

// A linear search; if two labels share a name, the lowest id is returned.
std::optional<std::uint32_t> Model::label_id(std::string_view name) const {
  for (std::uint32_t l = 0; l < labels_.size(); ++l) {
    if (labels_[l] == name) return l;
  }
  return std::nullopt;
}

// Follows the layout put_cqdb writes. The name is cut at its first NUL because stored keys are
// compared as C strings, and the hash covers one more byte, the terminating NUL.
std::optional<std::uint32_t> Model::attribute_id(std::string_view name) const {
  name = name.substr(0, name.find('\0'));
  const std::uint32_t h = bytes::hash_padded(name, name.size() + 1, 0);
  const std::uint32_t table = h % 256;
  const std::uint32_t slots = attrs_.table_slots[table];
  if (slots == 0) return std::nullopt;
  const std::uint8_t* db = bytes_.data() + attrs_.start;
  const std::uint8_t* buckets = db + attrs_.table_offset[table];
  // The low eight bits chose the table and the rest choose the first slot. For h = 0x1234 the
  // table is 0x34 = 52, and with 4 slots probing starts at 0x12 % 4 = 2.
  std::uint32_t k = (h >> 8) % slots;
  // At most one round of the table: a full table without an empty slot ends too.
  for (std::uint32_t probe = 0; probe < slots; ++probe) {
    const std::uint32_t record = u32(buckets + std::size_t{k} * 8 + 4);
    // Insertion would have filled this slot before going further, so the name is not in the table.
    if (record == 0) return std::nullopt;
    // The stored hash is compared first, which spares a string comparison for most other keys;
    // equal hashes still need the names compared.
    if (u32(buckets + std::size_t{k} * 8) == h) {
      // Checked when the model was read: the record and its NUL are inside.
      const char* key = reinterpret_cast<const char*>(db + record + 8);
      if (name == std::string_view(key)) return u32(db + record);
    }
    k = k + 1 == slots ? 0 : k + 1;
  }
  return std::nullopt;
}

std::string CrfError::text() const {
  switch (kind) {
    case Kind::NotAModel:
      return detail.empty() ? "not a CRFsuite model file" : "not a CRFsuite model file: " + detail;
    case Kind::Damaged:
      return "damaged CRFsuite model: " + detail;
    case Kind::NoLabels:
      return "the CRFsuite model has no labels";
    case Kind::ValueNotFinite:
      return "attribute value is not a finite number: " + detail;
  }
  return "CRF error";
}

}  // namespace zelto::crf
