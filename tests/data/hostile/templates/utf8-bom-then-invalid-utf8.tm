8Ã00
600
clRed
5


