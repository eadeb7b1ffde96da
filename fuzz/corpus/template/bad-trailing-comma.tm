800
600
clRed
5
100,250,

SL
