Select * From tbPengeluaran
Where tbPengeluaran."Tgl Barang Keluar" Between '1/1/26'
and '2/2'
