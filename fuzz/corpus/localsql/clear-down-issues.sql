Delete From TbPengeluaran_
