// The tables of the CAD4 reader: the structure each TABLE block is checked against and the
// typed delivery of its rows.
#include "formatbank/base_cad4_reader.h"
#include "formatbank/cad4_tables.h"
#include "formatbank/reader_errors.h"
#include "formatbank/table_row.h"

namespace formatbank {

using namespace reader_error;

// Connects the CAD4 dialect to the shared table code in two steps that meet in tableNumber_.
// Selecting a table by name stores its index in Cad4Tables() there and loads the structure its
// rows are checked against; each row is then sent to the Put callback chosen by that number.
// Selection has to come first. An unknown name is reported as critical, returns false and leaves
// the previously selected table's number and structure as they were.
bool TBaseCAD4Reader::InitTableStructure(const std::string& table) { return SelectTable(Cad4Tables(), table); }

// The values are borrowed from tableElements_, one per field, and the pointer is null while no
// table structure is loaded, so the row is then dropped without an error.
void TBaseCAD4Reader::PutTableData(int line) {
  const TableElement* const values = RowValues();
  if (!values) return;
  switch (tableNumber_) {
    // The cad4 constants must equal the positions in Cad4Tables(), because the number switched on
    // is the index found there; reordering one alone would send rows to another table's callback.
    case cad4POZEMLIMOTI: table_row::Deliver(*this, &TBaseCAD4Reader::PutPOZEMLIMOTI, values, line); break;
    case cad4PRAVA: table_row::Deliver(*this, &TBaseCAD4Reader::PutPRAVA, values, line); break;
    case cad4PERSONS: table_row::Deliver(*this, &TBaseCAD4Reader::PutPERSONS, values, line); break;
    case cad4SGRADI: table_row::Deliver(*this, &TBaseCAD4Reader::PutSGRADI, values, line); break;
    case cad4APARTS: table_row::Deliver(*this, &TBaseCAD4Reader::PutAPARTS, values, line); break;
    case cad4ULIC: table_row::Deliver(*this, &TBaseCAD4Reader::PutULIC, values, line); break;
    case cad4ADDRESS: table_row::Deliver(*this, &TBaseCAD4Reader::PutADDRESS, values, line); break;
    case cad4MESTNOSTI: table_row::Deliver(*this, &TBaseCAD4Reader::PutMESTNOSTI, values, line); break;
    case cad4ZAPOVEDI: table_row::Deliver(*this, &TBaseCAD4Reader::PutZAPOVEDI, values, line); break;
    case cad4IZDATELI: table_row::Deliver(*this, &TBaseCAD4Reader::PutIZDATELI, values, line); break;
    case cad4HISTORY: table_row::Deliver(*this, &TBaseCAD4Reader::PutHISTORY, values, line); break;
    case cad4SERVITUTI: table_row::Deliver(*this, &TBaseCAD4Reader::PutSERVITUTI, values, line); break;
    case cad4OGRPIMO: table_row::Deliver(*this, &TBaseCAD4Reader::PutOGRPIMO, values, line); break;
    case cad4DOCS: table_row::Deliver(*this, &TBaseCAD4Reader::PutDOCS, values, line); break;
    case cad4GORIMOTI: table_row::Deliver(*this, &TBaseCAD4Reader::PutGORIMOTI, values, line); break;
    case cad4PODOTDELI: table_row::Deliver(*this, &TBaseCAD4Reader::PutPODOTDELI, values, line); break;
    case cad4REGCONTURI: table_row::Deliver(*this, &TBaseCAD4Reader::PutREGCONTURI, values, line); break;
    case cad4PRIMESTA: table_row::Deliver(*this, &TBaseCAD4Reader::PutPRIMESTA, values, line); break;
    case cad4OTREGDANE: table_row::Deliver(*this, &TBaseCAD4Reader::PutOTREGDANE, values, line); break;
    case cad4KATEGORIA: table_row::Deliver(*this, &TBaseCAD4Reader::PutKATEGORIA, values, line); break;
    // With no default, a number that matches no case delivers nothing and reports nothing, so a
    // table added to Cad4Tables() also needs its case here.
    case cad4IMOTKATEG: table_row::Deliver(*this, &TBaseCAD4Reader::PutIMOTKATEG, values, line); break;
  }
}

}  // namespace formatbank
