800
600
clRed
5


SL
SL
