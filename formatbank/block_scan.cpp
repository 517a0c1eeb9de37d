// Vector forms of the block scan: SSE2, which every x86-64 has, and AVX2 where the processor has
// it; bytes after the last whole run go one by one.
#include "formatbank/block_scan.h"

#include <bit>
#include <cstdint>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace formatbank::scan {

namespace {

// Writes the ends of one run of 64 bytes from base: four without a branch on each, whether the
// run holds as many or not (most hold fewer; the slack takes the ones not meant), then any more.
[[gnu::always_inline]] inline std::size_t* NoteEnds(std::size_t* out, std::size_t base, std::uint64_t ends) {
  std::size_t found = 0;
  for (int k = 0; k < 4; ++k) {
    out[k] = base + static_cast<std::size_t>(std::countr_zero(ends));
    found += ends != 0;
    ends &= ends - 1;
  }
  for (; ends != 0; ends &= ends - 1) out[found++] = base + static_cast<std::size_t>(std::countr_zero(ends));
  return out + found;
}

std::size_t* ScanBytes(char* block, std::size_t from, std::size_t count, std::size_t* out) {
  for (std::size_t i = from; i < count; ++i) {
    char& c = block[i];
    if (c == '\t' || c == '\0')
      c = ' ';
    else if (c == '\n')
      *out++ = i;
  }
  return out;
}

#if defined(__x86_64__)

// One run of 64 bytes: its tabs and NUL bytes blanked, its line ends as bits.
[[gnu::always_inline]] inline std::uint64_t RunSse2(char* at) {
  const __m128i tab = _mm_set1_epi8('\t'), nul = _mm_setzero_si128(), lf = _mm_set1_epi8('\n');
  __m128i bytes[4], blanks = _mm_setzero_si128();
  std::uint64_t ends = 0;
  for (int k = 0; k < 4; ++k) {
    bytes[k] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + 16 * k));
    blanks = _mm_or_si128(blanks, _mm_or_si128(_mm_cmpeq_epi8(bytes[k], tab), _mm_cmpeq_epi8(bytes[k], nul)));
    ends |= std::uint64_t{static_cast<std::uint16_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes[k], lf)))} << (16 * k);
  }
  if (_mm_movemask_epi8(blanks) != 0)
    for (int k = 0; k < 4; ++k) {
      const __m128i these = _mm_or_si128(_mm_cmpeq_epi8(bytes[k], tab), _mm_cmpeq_epi8(bytes[k], nul));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(at + 16 * k),
                       _mm_or_si128(_mm_andnot_si128(these, bytes[k]), _mm_and_si128(these, _mm_set1_epi8(' '))));
    }
  return ends;
}

// Not forced inline: the generic loop that calls it may not take AVX2 code, the AVX2 form that
// inlines the loop takes it.
[[gnu::target("avx2")]] inline std::uint64_t RunAvx2(char* at) {
  const __m256i tab = _mm256_set1_epi8('\t'), nul = _mm256_setzero_si256(), lf = _mm256_set1_epi8('\n');
  __m256i bytes[2], blanks = _mm256_setzero_si256();
  std::uint64_t ends = 0;
  for (int k = 0; k < 2; ++k) {
    bytes[k] = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at + 32 * k));
    blanks =
        _mm256_or_si256(blanks, _mm256_or_si256(_mm256_cmpeq_epi8(bytes[k], tab), _mm256_cmpeq_epi8(bytes[k], nul)));
    ends |= std::uint64_t{static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(bytes[k], lf)))}
            << (32 * k);
  }
  if (!_mm256_testz_si256(blanks, blanks))
    for (int k = 0; k < 2; ++k) {
      const __m256i these = _mm256_or_si256(_mm256_cmpeq_epi8(bytes[k], tab), _mm256_cmpeq_epi8(bytes[k], nul));
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(at + 32 * k),
                          _mm256_blendv_epi8(bytes[k], _mm256_set1_epi8(' '), these));
    }
  return ends;
}

template <std::uint64_t (*run)(char*)>
[[gnu::always_inline]] inline std::size_t ScanRuns(char* block, std::size_t count, std::size_t* ends) {
  std::size_t* out = ends;
  std::size_t i = 0;
  for (; i + 64 <= count; i += 64) out = NoteEnds(out, i, run(block + i));
  return static_cast<std::size_t>(ScanBytes(block, i, count, out) - ends);
}

std::size_t ScanSse2(char* block, std::size_t count, std::size_t* ends) {
  return ScanRuns<RunSse2>(block, count, ends);
}

[[gnu::target("avx2")]] std::size_t ScanAvx2(char* block, std::size_t count, std::size_t* ends) {
  return ScanRuns<RunAvx2>(block, count, ends);
}

#endif

}  // namespace

bool HasScanForm(ScanForm form) {
#if defined(__x86_64__)
  static const bool avx2 = __builtin_cpu_supports("avx2");
  return form != ScanForm::Avx2 || avx2;
#else
  return form == ScanForm::Bytes;
#endif
}

std::size_t ScanBlockAs(ScanForm form, char* block, std::size_t count, std::size_t* ends) {
  switch (form) {
#if defined(__x86_64__)
    case ScanForm::Avx2: return ScanAvx2(block, count, ends);
    case ScanForm::Sse2: return ScanSse2(block, count, ends);
#endif
    default: return static_cast<std::size_t>(ScanBytes(block, 0, count, ends) - ends);
  }
}

std::size_t ScanBlock(char* block, std::size_t count, std::size_t* ends) {
  static const ScanForm widest = HasScanForm(ScanForm::Avx2)   ? ScanForm::Avx2
                                 : HasScanForm(ScanForm::Sse2) ? ScanForm::Sse2
                                                               : ScanForm::Bytes;
  return ScanBlockAs(widest, block, count, ends);
}

}  // namespace formatbank::scan
