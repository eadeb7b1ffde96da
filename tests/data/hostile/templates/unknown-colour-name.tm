800
600
clNotAColour
5


