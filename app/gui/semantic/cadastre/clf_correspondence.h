// The correspondence files of the classifier conversion: each line a target code and the source
// codes that convert to it, "target, source, source, ...". Blank lines are skipped; a source takes
// the target of the first line that names it; a line of one number defines nothing. A line of more
// than 512 numbers or a number that cannot be read is an error that names the file and the line.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace clfconv {

using Correspondence = std::map<std::int32_t, std::int32_t>;  // source code -> target code

inline constexpr int kMaxNumbersOnLine = 512;

// ESemanticData "Грешка във файл <name>, ред <n>: ..." for a line outside the format.
Correspondence ParseCorrespondence(std::string_view text, const std::string& fileName);
// ESemanticData "Грешка при отваряне на файл <path>" when the file cannot be read.
Correspondence ReadCorrespondence(const std::string& path);

// What one code of one property needs: nothing, the mapped code written, or the user's word first
// because the destination already holds another code. A code counts as empty when it is null or the
// classifier has no text for it.
enum class CodeStep { kNothing, kWrite, kAsk };
struct CodePlan {
  CodeStep step = CodeStep::kNothing;
  std::int32_t mapped = 0;
};
CodePlan PlanCode(std::optional<std::int32_t> source, std::optional<std::int32_t> destination,
                  const Correspondence& map);

}  // namespace clfconv
