<?xml version="1.0" encoding="UTF-8"?>
<!-- VIRTEK data file: for each ply or core a header line
     "#PLY step name", then for every boundary and marker polyline a line
     "#POLY n" followed by n comma-separated "x,y,z" lines. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:output method="text" encoding="UTF-8"/>
  <xsl:strip-space elements="*"/>
  <xsl:variable name="nl" select="'&#10;'"/>

  <xsl:template match="/Root">
    <xsl:for-each select="Document/ApplicationData/Ply | Document/ApplicationData/ParametricConstantCore">
      <xsl:value-of select="concat('#PLY ', Step, ' ', Name, $nl)"/>
      <xsl:for-each select="ObjectData/Boundary | ObjectData/Marker">
        <xsl:value-of select="concat('#POLY ', count(Polydata/Point), $nl)"/>
        <xsl:for-each select="Polydata/Point">
          <xsl:value-of select="concat(X, ',', Y, ',', Z, $nl)"/>
        </xsl:for-each>
      </xsl:for-each>
    </xsl:for-each>
  </xsl:template>
</xsl:stylesheet>
