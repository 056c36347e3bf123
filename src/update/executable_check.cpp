#include "src/update/executable_check.h"

#include <elf.h>

#include <cstring>
#include <fstream>
#include <optional>

namespace dad::update {
namespace {

// What says where a file runs and whether it can be loaded at all.
struct Identity {
  unsigned char elfClass = 0;
  unsigned char byteOrder = 0;
  std::uint16_t type = 0;
  std::uint16_t machine = 0;
  std::uint64_t entry = 0;
  bool segmentsInFile = false;  // a loadable segment, and every one within the file
  bool interpreter = false;     // names the dynamic loader: a program, not a library
};

template <typename T>
T field(std::string_view bytes, std::size_t at) {
  T value;
  std::memcpy(&value, bytes.data() + at, sizeof value);
  return value;
}

// The program headers of one class, read in our byte order (another order is refused
// on the identity alone).
template <typename Header, typename Segment>
void readHeader(std::string_view bytes, Identity& id) {
  const auto header = field<Header>(bytes, 0);
  id.type = header.e_type;
  id.machine = header.e_machine;
  id.entry = header.e_entry;
  if (header.e_phentsize != sizeof(Segment) || header.e_phoff > bytes.size() ||
      (bytes.size() - header.e_phoff) / sizeof(Segment) < header.e_phnum)
    return;
  bool loadable = false;
  bool outside = false;
  for (std::size_t i = 0; i < header.e_phnum; ++i) {
    const auto segment = field<Segment>(bytes, header.e_phoff + i * sizeof(Segment));
    if (segment.p_type == PT_INTERP) id.interpreter = true;
    if (segment.p_type != PT_LOAD) continue;
    loadable = true;
    outside = outside || segment.p_offset > bytes.size() || bytes.size() - segment.p_offset < segment.p_filesz;
  }
  id.segmentsInFile = loadable && !outside;
}

std::optional<Identity> identityOf(std::string_view bytes) {
  if (bytes.size() < EI_NIDENT || std::memcmp(bytes.data(), ELFMAG, SELFMAG) != 0) return std::nullopt;
  const auto* ident = reinterpret_cast<const unsigned char*>(bytes.data());
  if (ident[EI_VERSION] != EV_CURRENT) return std::nullopt;
  Identity id;
  id.elfClass = ident[EI_CLASS];
  id.byteOrder = ident[EI_DATA];
  if (id.elfClass == ELFCLASS64 && bytes.size() >= sizeof(Elf64_Ehdr))
    readHeader<Elf64_Ehdr, Elf64_Phdr>(bytes, id);
  else if (id.elfClass == ELFCLASS32 && bytes.size() >= sizeof(Elf32_Ehdr))
    readHeader<Elf32_Ehdr, Elf32_Phdr>(bytes, id);
  else
    return std::nullopt;
  return id;
}

const std::optional<Identity>& ownIdentity() {
  static const std::optional<Identity> own = [] {
    std::ifstream in("/proc/self/exe", std::ios::binary);
    std::string header(sizeof(Elf64_Ehdr), '\0');
    in.read(header.data(), static_cast<std::streamsize>(header.size()));
    header.resize(static_cast<std::size_t>(in.gcount()));
    return identityOf(header);
  }();
  return own;
}

}  // namespace

Result<> checkExecutable(std::string_view name, std::string_view bytes, FileKind kind) {
  const std::string what(name);
  const auto& own = ownIdentity();
  if (!own) return fail("cannot read the running program's own header");
  const auto id = identityOf(bytes);
  if (!id) return fail(what + " of the release is not a program file");
  if (id->elfClass != own->elfClass || id->byteOrder != own->byteOrder || id->machine != own->machine)
    return fail(what + " of the release is built for another machine");
  // A position-independent program is a shared object too; the loader it names tells them apart.
  if (kind == FileKind::Module && (id->type != ET_DYN || id->interpreter))
    return fail(what + " of the release is not a shared library");
  const bool program = id->type == ET_EXEC || (id->type == ET_DYN && id->interpreter);
  if (kind == FileKind::Program && (!program || id->entry == 0))
    return fail(what + " of the release is not a program");
  if (!id->segmentsInFile) return fail(what + " of the release is cut short or damaged");
  return {};
}

}  // namespace dad::update
