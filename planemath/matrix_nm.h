// MatrixNM_cl: the general rows x columns matrix of the geometry library, the base of the plane
// and space transformation matrices. Elements are stored row by row in one owned buffer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "planemath/math_error.h"

template <typename T>
class MatrixNM_cl {
public:
  // With a fill value every element is set to it; without one the elements are left as zero.
  MatrixNM_cl(uint32_t rows, uint32_t columns, const T* fill = nullptr)
      : rows_(rows),
        columns_(columns),
        elements_(std::size_t(rows) * columns, fill ? *fill : T()) {}

  // The block of `source` starting at (firstRow, firstColumn); 0 rows or columns take the source's
  // count. A block that does not fit inside the source raises kErrBadInput.
  MatrixNM_cl(const MatrixNM_cl& source, uint32_t firstRow, uint32_t firstColumn, uint32_t rows,
              uint32_t columns)
      : MatrixNM_cl(rows ? rows : source.rows_, columns ? columns : source.columns_) {
    if (uint64_t(firstRow) + rows_ > source.rows_ ||
        uint64_t(firstColumn) + columns_ > source.columns_)
      planemath::RaiseError(planemath::kErrBadInput);
    for (uint32_t r = 0; r < rows_; ++r)
      for (uint32_t c = 0; c < columns_; ++c) (*this)(r, c) = source(firstRow + r, firstColumn + c);
  }

  MatrixNM_cl(const MatrixNM_cl&) = default;
  MatrixNM_cl& operator=(const MatrixNM_cl&) = default;

  uint32_t Rows() const { return rows_; }
  uint32_t Columns() const { return columns_; }

  T& operator()(uint32_t r, uint32_t c) { return elements_[std::size_t(r) * columns_ + c]; }
  const T& operator()(uint32_t r, uint32_t c) const {
    return elements_[std::size_t(r) * columns_ + c];
  }

  // The product this x other; factors whose inner sizes differ raise kErrBadInput.
  MatrixNM_cl operator*(const MatrixNM_cl& other) const {
    if (columns_ != other.rows_) planemath::RaiseError(planemath::kErrBadInput);
    MatrixNM_cl product(rows_, other.columns_);
    for (uint32_t i = 0; i < rows_; ++i)
      for (uint32_t j = 0; j < other.columns_; ++j) {
        T sum = T();
        for (uint32_t k = 0; k < other.rows_; ++k) sum += (*this)(i, k) * other(k, j);
        product(i, j) = sum;
      }
    return product;
  }

  // this = this x other: applies this matrix first, then the other.
  MatrixNM_cl& operator*=(const MatrixNM_cl& other) {
    *this = *this * other;
    return *this;
  }

  // The elements are not preserved.
  void NXMU_Resize(uint32_t rows, uint32_t columns) {
    if (rows == rows_ && columns == columns_) return;
    rows_ = rows;
    columns_ = columns;
    elements_.assign(std::size_t(rows) * columns, T());
  }

private:
  uint32_t rows_;
  uint32_t columns_;
  std::vector<T> elements_;
};
