// The records of the regulation-plan registers as their tables, sheets, imports and exports
// exchange them.
#pragma once

#include <cstdint>
#include <string>

// One regulation contour (table RegConturi) without its ID. The number is
// regnum.regkv.regpar.regnn: regkv the block, regpar the plot within it.
struct TSDRegConturiData {
  std::int32_t eknm = 0;
  std::int32_t regnum = 0;
  std::int32_t regkv = 0;
  std::int32_t regpar = 0;
  std::int32_t regnn = 0;
  double regdate = 0;  // day number; 0: none
  std::int32_t regzap = 0;
  double enddate = 0;
  std::int32_t otr = 0;
  std::int32_t nzastr = 0;
  std::int32_t hzastr = 0;
  std::int32_t codmer = 0;
  double grarea = 0;  // square metres
  std::string comment;
  std::int32_t gr_id = 0;
  std::int32_t endzap = 0;  // the order that ended it (DOCS); 0: none
};

// One assignment of a cadastral land property to a contour (table RegOtrejdania) without its ID.
struct TSDOtrejdaneData {
  std::int32_t eknm = 0;
  std::int32_t reg_id = 0;  // the contour's ID
  std::int32_t cad_id = 0;  // the property's ID in the cadastre database
  std::int32_t masiv = 0;   // district of the property's number
  std::int32_t parcel = 0;  // property of its number
  double area = 0;          // of the property inside the contour, square metres; imports write 0
};

// One place to be added (table RegPriMesta) without its ID: a piece of a property too small to be
// assigned to the contour it falls into.
struct TSDPriMestoData {
  std::int32_t eknm = 0;
  std::int32_t pri_num = 0;
  std::int32_t reg_id = 0;
  std::int32_t cad_id = 0;
  std::int32_t status = 0;  // settled-accounts code of the classifier; 0: none
  std::int32_t doc_id = 0;  // the order that settles it (DOCS); 0: none
  double area = 0;
};

// One order of the regulation plan (table DOCS) without its ID. The issuer is the ID of its row
// in IZDATELI, as everywhere in the registers.
struct TSDZapovedData {
  std::int32_t eknm = 0;
  std::int32_t doccod = 0;
  std::string docnum;
  double regdate = 0;  // day number; 0: none
  std::int32_t izdatel = 0;
  // The columns DOCS has as a document: its kind, day and books.
  std::int32_t doctype = 0;
  double docdate = 0;  // day number; 0: none
  std::string doctom{}, docdelo{}, docreg{}, docbook{}, comment{};
};
