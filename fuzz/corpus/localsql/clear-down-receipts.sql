Delete From TbPenerimaan_
