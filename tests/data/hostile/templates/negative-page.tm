-800
-600
clRed
5


