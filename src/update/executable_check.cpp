#include "src/update/executable_check.h"

#include <elf.h>

#include <cstring>
#include <fstream>
#include <optional>

namespace dad::update {
namespace {

// The fields that say where a file runs; the same place in both classes of header.
struct Identity {
  unsigned char elfClass = 0;
  unsigned char byteOrder = 0;
  std::uint16_t type = 0;
  std::uint16_t machine = 0;
};

std::optional<Identity> identityOf(std::string_view bytes) {
  if (bytes.size() < sizeof(Elf32_Ehdr) || std::memcmp(bytes.data(), ELFMAG, SELFMAG) != 0) return std::nullopt;
  const auto* ident = reinterpret_cast<const unsigned char*>(bytes.data());
  if (ident[EI_VERSION] != EV_CURRENT) return std::nullopt;
  Identity id{ident[EI_CLASS], ident[EI_DATA], 0, 0};
  if (id.elfClass == ELFCLASS64 && bytes.size() < sizeof(Elf64_Ehdr)) return std::nullopt;
  // e_type and e_machine follow e_ident in both classes, in the file's byte order,
  // which must be ours to be of use; compared raw against our own header.
  std::memcpy(&id.type, bytes.data() + EI_NIDENT, sizeof id.type);
  std::memcpy(&id.machine, bytes.data() + EI_NIDENT + sizeof id.type, sizeof id.machine);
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
  if (kind == FileKind::Module && id->type != ET_DYN) return fail(what + " of the release is not a shared library");
  if (kind == FileKind::Program && id->type != ET_EXEC && id->type != ET_DYN)
    return fail(what + " of the release is not a program");
  return {};
}

}  // namespace dad::update
