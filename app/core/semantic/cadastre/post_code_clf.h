// The postal codes of Bulgarian settlements: the read-only table "PCODE" in the folder "Clf/"
// beside the program, searched by postal code or by EKATTE code.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

namespace db {
class Table;
}

class CPostCodeClf {
public:
  explicit CPostCodeClf(std::filesystem::path clfFolder);
  ~CPostCodeClf();
  CPostCodeClf(const CPostCodeClf&) = delete;
  CPostCodeClf& operator=(const CPostCodeClf&) = delete;

  // The first row of the index order with that code. The table is opened by the first lookup; a
  // missing table or folder raises there. Other failures give false; the outputs are changed only
  // when a row is found.
  bool FindByPostCode(int postCode, int& ekatte, std::string& name);
  bool FindByEkatte(int ekatte, int& postCode, std::string& name);

private:
  bool find(const char* index, int key, const char* otherColumn, int& other, std::string& name);

  std::unique_ptr<db::Table> table_;
};
