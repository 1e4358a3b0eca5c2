// Every table, query, statement, field and binding object of the program under its own name,
// created together and owned by one object (the main window owns this one). Opening opens the
// five tables in their fixed order and closes those already open when one fails.
#pragma once

#include "Engine.h"
#include "TDataSource.h"
#include "TDateField.h"
#include "TFloatField.h"
#include "TQuery.h"
#include "TStringField.h"
#include "TTable.h"

class InventoryStore {
public:
    explicit InventoryStore(const StoreLocation &location);
    ~InventoryStore();

    // Stock table, receipt history, issue history, receipt entry, issue entry, in that order.
    void open(RowCount counting = RowCount::AtOpen);
    void close();

    Engine engine;

    TTable TPersedian;
    TStringField *TPersedianKodeBarang;
    TStringField *TPersedianNamaBarang;
    TFloatField *TPersedianBanyakBarangMasuk;
    TFloatField *TPersedianBanyakBarangKeluar;
    TFloatField *TPersedianStockAkhir;

    TTable TPenerimaan;
    TStringField *TPenerimaanKodeBarang;
    TStringField *TPenerimaanNamaBarang;
    TStringField *TPenerimaanNoFaktur;
    TStringField *TPenerimaanNamaSuplier;
    TDateField *TPenerimaanTglPenerimaan;
    TFloatField *TPenerimaanBanyakBarangMasuk;
    TFloatField *TPenerimaanHarga;
    TFloatField *TPenerimaanTotalHarga;

    TTable TPengeluaran;
    TStringField *TPengeluaranKodeBarang;
    TStringField *TPengeluaranNamaBarang;
    TDateField *TPengeluaranTglBarangKeluar;
    TFloatField *TPengeluaranBanyakBarangKeluar;

    TTable TPenerimaan_;
    TStringField *TPenerimaan_KodeBarang;
    TStringField *TPenerimaan_NamaBarang;
    TStringField *TPenerimaan_NoFaktur;
    TStringField *TPenerimaan_NamaSuplier;
    TDateField *TPenerimaan_TglPenerimaan;
    TFloatField *TPenerimaan_BanyakBarangMasuk;
    TFloatField *TPenerimaan_Harga;
    TFloatField *TPenerimaan_TotalHarga;

    TTable TPengeluaran_;
    TStringField *TPengeluaran_KodeBarang;
    TStringField *TPengeluaran_NamaBarang;
    TDateField *TPengeluaran_TglBarangKeluar;
    TFloatField *TPengeluaran_BanyakBarangKeluar;

    // Report queries ("Select * From tbPenerimaan" / "Select * From tbPengeluaran" at start).
    TQuery SPenerimaan;
    TStringField *SPenerimaanKodeBarang;
    TStringField *SPenerimaanNamaBarang;
    TStringField *SPenerimaanNoFaktur;
    TStringField *SPenerimaanNamaSuplier;
    TDateField *SPenerimaanTglPenerimaan;
    TFloatField *SPenerimaanBanyakBarangMasuk;
    TFloatField *SPenerimaanHarga;
    TFloatField *SPenerimaanTotalHarga;

    TQuery SPengeluaran;
    TStringField *SPengeluaranKodeBarang;
    TStringField *SPengeluaranNamaBarang;
    TDateField *SPengeluaranTglBarangKeluar;
    TFloatField *SPengeluaranBanyakBarangKeluar;

    // Statement objects of the two clear-downs.
    TQuery SqlPenerimaan;
    TQuery SqlPengeluaran;

    TDataSource DataSource1;   // stock table
    TDataSource DsPenerimaan;
    TDataSource DsPengeluaran;
    TDataSource DsPenerimaan_;
    TDataSource DsPengeluaran_;
};
