// The tables of the CAD2 reader: the structure each TABLE block is checked against and the typed
// delivery of its rows.
#include "formatbank/base_cad2_reader.h"
#include "formatbank/cad2_tables.h"
#include "formatbank/table_row.h"

namespace formatbank {

// Passes the verdict of SelectTable on unchanged; the rows of the block are handed out later by
// PutTableData, which goes by tableNumber_.
bool TBaseCAD2Reader::InitTableStructure(const std::string& table) { return SelectTable(Cad2Tables(), table); }

// Turns the current row into one typed callback, chosen by tableNumber_; line is handed through
// unchanged as the last argument.
void TBaseCAD2Reader::PutTableData(int line) {
  // Null means there is no row to deliver: the line then gives no callback, and Deliver is not
  // handed a null array.
  const TableElement* const values = RowValues();
  if (!values) return;
  using R = TBaseCAD2Reader;
  using table_row::Deliver;
  // There is no default, so rows under a number without a case are dropped silently; a table added
  // to Cad2Tables() needs its case here too.
  switch (tableNumber_) {
    // Deliver gets no column names, just the callback and the values, so parameters and columns
    // must agree in order and type.
    case cad2IMOTI: return Deliver(*this, &R::PutIMOTI, values, line);
    case cad2SOBSTVENOST: return Deliver(*this, &R::PutSOBSTVENOST, values, line);
    case cad2PERSONS: return Deliver(*this, &R::PutPERSONS, values, line);
    case cad2SGRADI: return Deliver(*this, &R::PutSGRADI, values, line);
    case cad2ULIC: return Deliver(*this, &R::PutULIC, values, line);
    case cad2ZEMIMOTI: return Deliver(*this, &R::PutZEMIMOTI, values, line);
    case cad2OGRPIMO: return Deliver(*this, &R::PutOGRPIMO, values, line);
    case cad2SERVITUTI: return Deliver(*this, &R::PutSERVITUTI, values, line);
    case cad2MESTNOSTI: return Deliver(*this, &R::PutMESTNOSTI, values, line);
    case cad2CADRAJON: return Deliver(*this, &R::PutCADRAJON, values, line);
    case cad2REGCONTURI: return Deliver(*this, &R::PutREGCONTURI, values, line);
    case cad2CODMER: return Deliver(*this, &R::PutCODMER, values, line);
    case cad2ZAPOVEDI: return Deliver(*this, &R::PutZAPOVEDI, values, line);
    case cad2PRIMESTA: return Deliver(*this, &R::PutPRIMESTA, values, line);
    case cad2REGRAJON: return Deliver(*this, &R::PutREGRAJON, values, line);
    case cad2OTREGDANE: return Deliver(*this, &R::PutOTREGDANE, values, line);
    case cad2SECHENIA: return Deliver(*this, &R::PutSECHENIA, values, line);
    case cad2KATEGORIA: return Deliver(*this, &R::PutKATEGORIA, values, line);
    case cad2IMOTKATEG: return Deliver(*this, &R::PutIMOTKATEG, values, line);
  }
}

}  // namespace formatbank
