Select * From tbPenerimaan
Where tbPenerimaan."Tgl.Penerimaan" Between '01/12/2026'
and '31/12/2026'
